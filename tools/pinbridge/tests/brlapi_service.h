// A scripted braille display service for the bridge's tests: it speaks
// BrlAPI's packets on a loopback port of its own (BRLAPI_HOST names it, with
// no key), lets the client in, answers the requests the bridge makes, records
// the lines written, and does what the test tells it: report any display
// size, send an exception or a key, drop the client, go away and come back.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pin_test {

class ScriptedBrlapiService {
  public:
    ScriptedBrlapiService();
    ~ScriptedBrlapiService();
    ScriptedBrlapiService(const ScriptedBrlapiService&) = delete;
    ScriptedBrlapiService& operator=(const ScriptedBrlapiService&) = delete;

    // Listens on a free loopback port; false when none could be had.
    bool Start();
    // "127.0.0.1:n", for BRLAPI_HOST.
    const std::string& Host() const { return host_; }

    // The size reported to the next connection.
    void SetSize(std::uint32_t cellsPerLine, std::uint32_t lines);

    // Sends an exception packet (as brltty does for a request it refuses) to
    // the client connected now.
    void SendException(std::uint32_t error, std::uint32_t packetType);
    void SendKey(std::uint64_t code);
    // Closes the client's connection but goes on listening.
    void DropClient();
    // Closes the client and the port: the service has gone.
    void GoAway();
    // Listens again on the same port.
    bool ComeBack();

    // What happened so far.
    int Connections();                               // clients let in
    int TtysEntered();                               // clients that took the display
    std::vector<std::vector<std::uint8_t>> Lines();  // dots of each line written
    // Waits (real time, at most `ms`) until `done` holds.
    bool WaitFor(const std::function<bool()>& done, int ms = 5000);

  private:
    void Run();
    void Serve(int client);
    void Post(std::function<void()> command);

    std::string host_;
    int port_ = 0;
    int listener_ = -1;
    int client_ = -1;
    int wake_[2] = {-1, -1};
    bool stop_ = false;
    std::thread thread_;
    std::mutex lock_;
    std::vector<std::function<void()>> commands_;
    std::uint32_t cellsPerLine_ = 40, lines_ = 1;
    int connections_ = 0;
    int ttys_ = 0;
    std::vector<std::vector<std::uint8_t>> written_;
    std::string pending_;   // bytes of the client's packet read so far
    bool greeted_ = false;  // the client has sent its version
};

}  // namespace pin_test
