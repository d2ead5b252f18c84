// The GL.iNet client reading its router's JSON-RPC answers. The first byte chooses the
// operation; the rest are the router's successive answers (see ScriptedAnswers). Only
// CarrowenError may come out of an operation.

#include "core/drivers/glinet/GLiNetClient.h"
#include "tests/fuzz/ScriptedAnswers.h"

#include <chrono>
#include <cstdint>
#include <memory>

using namespace carrowen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ScriptedAnswers answers(data, size);
    GLiNetClient client("127.0.0.1", "root", "password",
                        std::make_shared<fuzz::ScriptedRPCTransport>(answers));
    const fuzz::OperationDeadline deadline(std::chrono::milliseconds(250));
    try {
        switch (answers.selector() % 10) {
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
            (void)client.savedNetworks();
            break;
        case 5:
            client.connect("Hotel", std::string("secret"), false);
            break;
        case 6:
            client.connect("Hotel", std::nullopt, true, std::string("3C:22:FB:01:AB:9E"));
            break;
        case 7:
            client.removeSaved("Hotel");
            break;
        case 8:
            (void)client.vpnStatus();
            break;
        case 9:
            (void)client.setVPN(answers.selector() >= 128);
            break;
        }
    } catch (const CarrowenError&) {
    }
    return 0;
}
