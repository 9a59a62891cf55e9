#include "wsys/process.h"

#include <QCoreApplication>
#include <QProcess>

#include <cerrno>
#include <map>

#include "wsys/detail.h"
#include "wsys/queue.h"

namespace wsys {
namespace {

constexpr qsizetype kKeptOutput = 16 * 1024;

struct Running {
    // Owned by the application, which ends a process still running when it goes.
    QProcess* process = nullptr;
    WindowHandle notify = 0;
    std::string output;
    std::optional<ProcessEnd> end;
};

std::map<unsigned, Running> processes;
unsigned lastNumber = 0;

void Keep(Running& running) {
    const QByteArray bytes = running.process->readAll();
    running.output.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (running.output.size() > static_cast<std::size_t>(2 * kKeptOutput))
        running.output.erase(0, running.output.size() - kKeptOutput);
}

void Ended(unsigned number, ProcessEnd end) {
    auto found = processes.find(number);
    if (found == processes.end() || found->second.end) return;
    Running& running = found->second;
    Keep(running);
    if (running.output.size() > static_cast<std::size_t>(kKeptOutput))
        running.output.erase(0, running.output.size() - kKeptOutput);
    end.output = std::move(running.output);
    running.end = std::move(end);
    PostMessage(running.notify, MessageKind::User, static_cast<std::intptr_t>(number));
}

}  // namespace

unsigned StartProcess(const std::vector<std::string>& command, WindowHandle notify) {
    if (command.empty()) return 0;
    const unsigned number = ++lastNumber;
    Running& running = processes[number];
    running.notify = notify;
    running.process = new QProcess(QCoreApplication::instance());
    QProcess* process = running.process;
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::readyRead, [number] {
        if (auto found = processes.find(number); found != processes.end()) Keep(found->second);
    });
    QObject::connect(process, &QProcess::finished, [number](int code, QProcess::ExitStatus status) {
        ProcessEnd end;
        end.crashed = status == QProcess::CrashExit;
        end.exitCode = code;
        Ended(number, std::move(end));
    });
    QObject::connect(process, &QProcess::errorOccurred, [number](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        ProcessEnd end;
        end.started = false;
        end.error = ENOENT;
        Ended(number, std::move(end));
    });
    QStringList arguments;
    for (std::size_t i = 1; i < command.size(); ++i)
        arguments << detail::ToQt(command[i]);
    process->start(detail::ToQt(command[0]), arguments);
    return number;
}

std::optional<ProcessEnd> TakeProcessEnd(unsigned number) {
    auto found = processes.find(number);
    if (found == processes.end() || !found->second.end) return std::nullopt;
    std::optional<ProcessEnd> end = std::move(found->second.end);
    // The process object goes later, outside its own signal's handling.
    found->second.process->deleteLater();
    processes.erase(found);
    return end;
}

bool WaitForProcess(unsigned number, int milliseconds) {
    auto found = processes.find(number);
    if (found == processes.end() || found->second.end) return true;
    QProcess* process = found->second.process;
    return process->state() == QProcess::NotRunning || process->waitForFinished(milliseconds);
}

bool AnyProcessPending() {
    return !processes.empty();
}

}  // namespace wsys
