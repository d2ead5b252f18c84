#include "cli/DemoPasswordPrompt.h"

#include "core/concurrency/Cancellation.h"
#include "core/records/AppLanguage.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace carrowen::cli {

namespace {

void say(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

// Echo stays off only while the password is typed, whatever way the reading ends.
class EchoOff {
public:
    EchoOff() {
        if (tcgetattr(STDIN_FILENO, &saved_) == 0) {
            termios quiet = saved_;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            quiet.c_lflag |= ECHONL;
            active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~EchoOff() {
        if (active_) {
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
        }
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios saved_{};
    bool active_ = false;
};

// Wipes the typed characters when the reading ends without handing them over.
struct Typed {
    std::string text;
    ~Typed() {
        for (char& c : text) {
            c = '\0';
        }
    }
};

} // namespace

std::optional<std::string> DemoPasswordPrompt::ask(const std::string& question,
                                                   const std::string& fallback) {
    if (!isatty(STDIN_FILENO)) {
        say(question + "\n" +
            L("(nessun terminale: uso la password della demo)",
              "(no terminal: using the demo's password)") +
            "\n");
        return fallback;
    }

    say(question);
    Typed typed;
    bool ended = false;
    {
        EchoOff echoOff;
        while (!ended) {
            // Short waits, so that Ctrl-C (or any cancellation) ends the question promptly.
            pollfd input{STDIN_FILENO, POLLIN, 0};
            const int ready = poll(&input, 1, 100);
            Cancellation::checkCancelled();
            if (ready <= 0) {
                continue;
            }
            char c = 0;
            const ssize_t got = read(STDIN_FILENO, &c, 1);
            if (got <= 0 || c == '\n' || c == '\r') {
                ended = true;
            } else if (c == 0x7F || c == '\b') {
                // One character back, however many bytes its UTF-8 form takes.
                while (!typed.text.empty() &&
                       (static_cast<unsigned char>(typed.text.back()) & 0xC0) == 0x80) {
                    typed.text.pop_back();
                }
                if (!typed.text.empty()) {
                    typed.text.pop_back();
                }
            } else {
                typed.text.push_back(c);
            }
        }
    }
    if (typed.text.empty()) {
        return fallback;
    }
    return std::string(typed.text);
}

} // namespace carrowen::cli
