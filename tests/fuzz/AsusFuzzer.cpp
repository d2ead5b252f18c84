// The ASUS client reading its router's answers: sign-in, hook variables, site survey and
// applyapp.cgi. The first byte chooses the operation; the rest are the router's successive
// HTTP answers (see ScriptedAnswers). Only CarrowenError may come out of an operation.

#include "core/drivers/asus/AsusClient.h"
#include "tests/fuzz/ScriptedAnswers.h"

#include <chrono>
#include <cstdint>
#include <memory>

using namespace carrowen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ScriptedAnswers answers(data, size);
    AsusClient client("127.0.0.1", "admin", "password",
                      std::make_shared<fuzz::ScriptedHTTPTransport>(answers), [](double) {});
    const fuzz::OperationDeadline deadline(std::chrono::milliseconds(250));
    try {
        switch (answers.selector() % 6) {
        case 0:
            (void)client.isReachable(1);
            break;
        case 1:
            client.login();
            break;
        case 2:
            (void)client.repeaterStatus();
            break;
        case 3:
            (void)client.scan();
            break;
        case 4:
            client.connect("Hotel", std::string("secret"), false);
            break;
        case 5:
            (void)client.scan();
            client.connect("Hotel", std::nullopt, false);
            break;
        }
    } catch (const CarrowenError&) {
    }
    return 0;
}
