#pragma once

#include <QProcess>
#include <QStringList>

#include <string>

namespace quillfox::test {

struct ProgramRun {
    int exitCode = -1; // -1 when the program did not start, crashed or did not end
    std::string out;
    std::string err;
};

// Runs a program to its end with `input` on standard input.
inline ProgramRun RunProgram(const QString& program, const QStringList& arguments,
                             const std::string& input = {}) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return {};
    process.write(input.data(), static_cast<qint64>(input.size()));
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    ProgramRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

} // namespace quillfox::test
