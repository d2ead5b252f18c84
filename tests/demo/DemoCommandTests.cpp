/*
 * Runs the built carrowen command as a child process and checks what it prints and how it exits.
 * CommandRun copies the test's environment without its locale variables or any names the test
 * overrides, then sets LANG. It spawns the command with standard input on /dev/null and standard
 * output and error on pipes. pump collects both pipes through poll; waitForOutput lets a test act
 * mid-run, as the Ctrl-C test does with interrupt. finish drains both pipes, reaps the child, and
 * returns its exit status. The tests check line order in English and Italian, the JSON report,
 * argument handling, and status 130 after SIGINT.
 */
#include "core/codec/JSONValue.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

// Declared by hand, as POSIX requires, so the constructor can copy the test process's own
// environment.
extern char** environ;

using namespace carrowen;

namespace {

// One run of the built `carrowen` command, with standard input on /dev/null (as from a
// script: no terminal anywhere) and the language chosen by LANG alone.
class CommandRun {
public:
    CommandRun(std::vector<std::string> arguments, const std::string& lang,
               const std::vector<std::string>& extraEnvironment = {}) {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('='));
            // LANGUAGE, LC_ALL and LC_MESSAGES would take precedence over LANG for messages, so
            // all four are dropped and the LANG added below alone decides the language.
            bool replaced =
                name == "LANG" || name == "LANGUAGE" || name == "LC_ALL" || name == "LC_MESSAGES";
            // An extra "NAME=value" drops the inherited entry of the same name; for example,
            // HOME=... replaces the test's HOME instead of adding a second one.
            for (const std::string& extra : extraEnvironment) {
                replaced = replaced || extra.substr(0, extra.find('=')) == name;
            }
            if (!replaced) {
                environment.push_back(text);
            }
        }
        environment.push_back("LANG=" + lang);
        environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());

        // argv[0] is also the path spawned; posix_spawn does not search PATH.
        arguments.insert(arguments.begin(), CARROWEN_COMMAND);
        // These pointers point into the strings of arguments and environment, which outlive the
        // posix_spawn call that copies them into the child.
        std::vector<char*> argv;
        for (auto& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& entry : environment) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);

        int out[2];
        int err[2];
        EXPECT_EQ(pipe(out), 0);
        EXPECT_EQ(pipe(err), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        // The child must not keep the read ends it inherited.
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        started_ = std::chrono::steady_clock::now();
        EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its write ends; otherwise its own copies would keep each pipe open,
        // and pump would never see end of file.
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }

    // When a test fails before finish, the child is still running; it is killed and reaped here so
    // it does not outlive the test.
    ~CommandRun() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
        close(err_);
    }

    // Reads until standard output holds `text` (true) or the command ends (false).
    bool waitForOutput(const std::string& text) {
        while (stdout_.find(text) == std::string::npos) {
            // pump(-1) blocks until data or hangup arrives; once both pipes are closed, the text
            // is looked for one last time.
            if (!pump(-1)) {
                return stdout_.find(text) != std::string::npos;
            }
        }
        return true;
    }

    // Sends the same signal Ctrl-C would; the test expects exit status 130, the shell convention
    // of 128 plus SIGINT's number 2.
    void interrupt() { kill(pid_, SIGINT); }

    // Reads everything and waits for the end; the exit status, or -1 when it did not exit.
    int finish() {
        // Pumps until both pipes report end of file, so the output is complete before the child is
        // reaped.
        while (pump(-1)) {
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        // Marks the child as reaped so the destructor does not signal a process id that may now
        // belong to another process.
        pid_ = -1;
        seconds_ =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string& out() const { return stdout_; }
    const std::string& err() const { return stderr_; }
    double seconds() const { return seconds_; }

private:
    // Reads what is ready from both pipes; false once both are closed.
    bool pump(int timeoutMilliseconds) {
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        int open = 0;
        for (auto& fd : fds) {
            if (fd.fd >= 0) {
                ++open;
            } else {
                // A closed pipe keeps its slot in the array with no requested events, so the
                // indexes still match targets and descriptors below.
                fd.events = 0;
            }
        }
        if (open == 0) {
            return false;
        }
        if (poll(fds, 2, timeoutMilliseconds) < 0) {
            return false;
        }
        std::string* targets[2] = {&stdout_, &stderr_};
        int* descriptors[2] = {&out_, &err_};
        for (int i = 0; i < 2; ++i) {
            // POLLHUP is accepted too, so a pipe closed by the child gets a read that returns 0
            // and is then closed here.
            if (*descriptors[i] < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = read(*descriptors[i], buffer, sizeof buffer);
            if (got > 0) {
                targets[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                close(*descriptors[i]);
                *descriptors[i] = -1;
            }
        }
        return out_ >= 0 || err_ >= 0;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string stdout_;
    std::string stderr_;
    std::chrono::steady_clock::time_point started_;
    double seconds_ = 0;
};

// Where `text` starts in `output`; fails the test when it is missing.
std::size_t position(const std::string& output, const std::string& text) {
    const auto at = output.find(text);
    EXPECT_NE(at, std::string::npos) << "missing: " << text << "\n--- output ---\n" << output;
    return at;
}

struct Language {
    std::string lang;
    std::string success;
    std::vector<std::string> signIn; // in the order a person reads them
    std::string online;
};

class DemoCommandLanguages : public ::testing::TestWithParam<Language> {};

// The success line comes first, each sign-in line must come strictly after the one before it, and
// "online" must come after the last.
TEST_P(DemoCommandLanguages, WalksThroughTheHandoffAndTheHotelSignIn) {
    const Language& language = GetParam();
    CommandRun run({"demo"}, language.lang);
    ASSERT_EQ(run.finish(), 0) << run.out() << run.err();
    // Printed so the length of the demo's run shows in the test log.
    std::cout << "carrowen demo (" << language.lang << ") ran for " << run.seconds() << " s\n";
    const std::string& out = run.out();

    const auto success = position(out, language.success);
    auto previous = success;
    for (const std::string& line : language.signIn) {
        const auto at = position(out, line);
        EXPECT_GT(at, previous) << line << " comes too early";
        previous = at;
    }
    EXPECT_GT(position(out, language.online), previous);
}

INSTANTIATE_TEST_SUITE_P(
    Demo, DemoCommandLanguages,
    ::testing::Values(
        Language{"en_US.UTF-8",
                 "The router is connected to «Hotel Roma». Address 10.20.0.37. You're now on the "
                 "router's Wi-Fi.",
                 {"Hotel sign-in", "Many hotels ask you to accept their terms",
                  "[ Open the sign-in page ]", "Hotel Roma Ospiti", "Room number: [ 214 ]",
                  "[x] I accept the terms of use", "[ Connect ]"},
                 "Online again"},
        Language{"it_IT.UTF-8",
                 "Il router è collegato a «Hotel Roma». Indirizzo 10.20.0.37. Ora sei sul Wi-Fi "
                 "del router.",
                 {"Accesso all'hotel", "Molti hotel chiedono di accettare le condizioni",
                  "[ Apri la pagina di accesso ]", "Hotel Roma Ospiti", "Numero di camera: [ 214 ]",
                  "[x] Accetto le condizioni d'uso", "[ Connetti ]"},
                 "Di nuovo online"}),
    [](const auto& info) { return info.param.lang.substr(0, 2); });

TEST(DemoCommand, WithoutAPasswordItAsksAndWithoutATerminalNeverWaits) {
    // A home of its own, to see that the demo leaves the user's settings alone.
    const auto home = std::filesystem::temp_directory_path() /
                      ("carrowen-demo-command-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    CommandRun run({"demo", "--fail", "--json"}, "en_US.UTF-8",
                   {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string()});
    ASSERT_EQ(run.finish(), 0) << run.out() << run.err();
    // With HOME and XDG_CONFIG_HOME both inside this directory, an empty directory shows the demo
    // saved no settings.
    EXPECT_TRUE(std::filesystem::is_empty(home));
    std::filesystem::remove_all(home);
    // The password prompt goes to standard error, which keeps standard output pure JSON. With
    // standard input on /dev/null the demo still finishes with status 0 instead of waiting for
    // input.
    position(run.err(), "Password for «Hotel Roma»");
    // The demo's password is used, never shown.
    EXPECT_EQ(run.out().find("primavera"), std::string::npos);
    EXPECT_EQ(run.err().find("primavera"), std::string::npos);

    const JSONValue document = JSONValue::parse(run.out());
    const JSONValue* handoff = document["handoff"];
    ASSERT_NE(handoff, nullptr) << run.out();
    EXPECT_EQ((*handoff)["outcome"]->asString(), "succeeded");
    EXPECT_EQ((*handoff)["address"]->asString(), "10.20.0.37");
    EXPECT_EQ((*document["hotelSignIn"])["online"]->asBool(), true);
    const JSONValue::Array* saved = document["savedNetworks"]->asArray();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ((*saved->front()["ssid"]).asString(), "Hotel Roma");
}

TEST(DemoCommand, LaunchArgumentsAreAcceptedAndAnythingElseRefused) {
    CommandRun accepted({"demo", "-CarrowenDemoMany", "--on-router", "--json"}, "en_US.UTF-8");
    ASSERT_EQ(accepted.finish(), 0) << accepted.err();
    const JSONValue document = JSONValue::parse(accepted.out());
    // On the router's Wi-Fi with the long list: 8 saved networks plus the hotel.
    EXPECT_EQ(document["savedNetworks"]->asArray()->size(), 9u);

    CommandRun refused({"demo", "-CarrowenDemoNothing"}, "en_US.UTF-8");
    // Status 2 for an unknown argument, and the error names that argument.
    EXPECT_EQ(refused.finish(), 2);
    position(refused.err(), "-CarrowenDemoNothing");
}

TEST(DemoCommand, CtrlCDuringTheHandoffCancelsIt) {
    for (const auto& [lang, message] : {std::pair{"en_US.UTF-8", "Cancelled."},
                                        std::pair{"it_IT.UTF-8", "Operazione annullata."}}) {
        CommandRun run({"demo"}, lang);
        // Waiting for step 2 makes the interrupt land during the handoff rather than before it
        // starts; the first letter of LANG picks the English or Italian progress text.
        ASSERT_TRUE(run.waitForOutput(lang[0] == 'e' ? "Step 2 of 4" : "Passo 2 di 4"))
            << run.out();
        run.interrupt();
        EXPECT_EQ(run.finish(), 130) << run.out() << run.err();
        position(run.out(), message);
        // After the cancellation, the demo never reaches the hotel sign-in page.
        EXPECT_EQ(run.out().find("Hotel Roma Ospiti"), std::string::npos);
    }
}

} // namespace
