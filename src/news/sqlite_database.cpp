/*
 * Wraps SQLite's C interface so that a failed open, prepare, bind, step or commit throws
 * SqliteFailure. A connection prepares statements; a statement is bound, stepped row by row and
 * read by column, and is reset when its rows end, ready for another run. A transaction rolls back
 * on destruction unless Commit succeeded.
 */
#include "news/sqlite_database.h"

#include <limits>

namespace quillfox {

namespace {

[[noreturn]] void Fail(sqlite3* connection, int result) {
    // Copied into a string before the throw, because unwinding may close the connection that owns
    // the message.
    const std::string message = connection != nullptr ? sqlite3_errmsg(connection) : sqlite3_errstr(result);
    throw SqliteFailure(result, message);
}

int Length(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw SqliteFailure(SQLITE_TOOBIG, sqlite3_errstr(SQLITE_TOOBIG));
    return static_cast<int>(text.size());
}

} // namespace

SqliteStatement::SqliteStatement(sqlite3* connection, std::string_view sql) : connection_(connection) {
    sqlite3_stmt* statement = nullptr;
    const int result = sqlite3_prepare_v2(connection, sql.data(), Length(sql), &statement, nullptr);
    statement_.reset(statement);
    Check(result);
}

void SqliteStatement::Check(int result) const {
    if (result != SQLITE_OK)
        Fail(connection_, result);
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    Check(sqlite3_bind_int64(statement_.get(), index, value));
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    // An empty view may have no data; SQLite takes a null pointer for NULL, so point at "".
    const char* data = text.empty() ? "" : text.data();
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go after this call.
    Check(sqlite3_bind_text(statement_.get(), index, data, Length(text), SQLITE_TRANSIENT));
    return *this;
}

bool SqliteStatement::Step() {
    const int result = sqlite3_step(statement_.get());
    if (result == SQLITE_ROW)
        return true;
    // Reset after the last row and on failure alike, so the statement can run again with its
    // bindings kept. The reset reports the step's error again, so Fail still finds its message.
    sqlite3_reset(statement_.get());
    if (result != SQLITE_DONE)
        Fail(connection_, result);
    return false;
}

void SqliteStatement::Run() {
    while (Step()) {
    }
}

std::int64_t SqliteStatement::Integer(int column) const {
    return sqlite3_column_int64(statement_.get(), column);
}

std::string_view SqliteStatement::Text(int column) const {
    // Fetched before the length, as this call may convert the value to UTF-8, which changes the
    // byte count. The view lasts until the next step or reset at most.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), column));
    const int length = sqlite3_column_bytes(statement_.get(), column);
    return text == nullptr ? std::string_view() : std::string_view(text, static_cast<std::size_t>(length));
}

SqliteConnection::SqliteConnection(const std::string& path) {
    sqlite3* connection = nullptr;
    const int result =
        sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // A failed open usually still yields a handle, so it is owned before the check that may throw.
    connection_.reset(connection);
    if (result != SQLITE_OK)
        Fail(connection, result);
    sqlite3_extended_result_codes(connection, 0);
}

void SqliteConnection::Execute(const char* sql) {
    const int result = sqlite3_exec(connection_.get(), sql, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        Fail(connection_.get(), result);
}

std::string SqliteConnection::QueryText(std::string_view sql) {
    SqliteStatement statement = Prepare(sql);
    std::string text;
    // The text is copied out of the row before Run steps on and invalidates the view.
    if (statement.Step())
        text = statement.Text(0);
    statement.Run();
    return text;
}

std::int64_t SqliteConnection::QueryInteger(std::string_view sql) {
    SqliteStatement statement = Prepare(sql);
    std::int64_t value = 0;
    if (statement.Step())
        value = statement.Integer(0);
    statement.Run();
    return value;
}

SqliteTransaction::SqliteTransaction(SqliteConnection& connection) : connection_(connection) {
    // IMMEDIATE takes the write lock now, so a busy database fails here and not at the first
    // write.
    connection_.Execute("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
    // Bypasses Execute, since an exception leaving a destructor would end the program.
    if (open_)
        sqlite3_exec(connection_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::Commit() {
    connection_.Execute("COMMIT");
    // Reached only when COMMIT did not throw; otherwise the destructor still rolls back.
    open_ = false;
}

} // namespace quillfox
