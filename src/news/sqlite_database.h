#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillfox {

// A failed SQLite call: its primary result code (SQLITE_CORRUPT, SQLITE_FULL, ...) and
// SQLite's message. Thrown by the classes below and caught by their user at the boundary of
// each of its operations; it never leaves that user.
class SqliteFailure : public std::runtime_error {
public:
    SqliteFailure(int code, const std::string& message) : std::runtime_error(message), code_(code & 0xff) {}
    int Code() const { return code_; }

private:
    int code_;
};

struct SqliteConnectionCloser {
    void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};
struct SqliteStatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// One prepared statement; finalized when it goes. Parameters are numbered from 1, columns from 0.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* connection, std::string_view sql);

    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, std::string_view text);
    // Takes the next row: true while there is one. After the last row the statement is reset,
    // with its parameters kept, so it can run again.
    bool Step();
    // Runs a statement that gives no rows (or whose rows do not matter) to its end.
    void Run();
    // Makes a statement stopped before its last row ready to run again.
    void Reset() { sqlite3_reset(statement_.get()); }

    std::int64_t Integer(int column) const;
    std::string_view Text(int column) const;

private:
    void Check(int result) const;

    sqlite3* connection_;
    std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer> statement_;
};

// A connection to one database file (or to memory); closed when it goes.
class SqliteConnection {
public:
    // Opens `path` for reading and writing, making it when missing; ":memory:" is a database
    // in memory. Throws SqliteFailure when the file cannot be opened.
    explicit SqliteConnection(const std::string& path);

    sqlite3* get() const { return connection_.get(); }
    // Runs one or more statements that give no rows.
    void Execute(const char* sql);
    SqliteStatement Prepare(std::string_view sql) { return {connection_.get(), sql}; }
    // The first column of the first row of a query, as text or number.
    std::string QueryText(std::string_view sql);
    std::int64_t QueryInteger(std::string_view sql);

private:
    std::unique_ptr<sqlite3, SqliteConnectionCloser> connection_;
};

// A write transaction that takes the write lock at once; rolled back when it goes without
// Commit (a failure thrown halfway leaves the database as it was).
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteConnection& connection);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void Commit();

private:
    SqliteConnection& connection_;
    bool open_ = true;
};

} // namespace quillfox
