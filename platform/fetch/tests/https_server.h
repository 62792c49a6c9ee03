// Starts tests/https_server.py for a test: a local https server on 127.0.0.1
// with a certificate made for the test and trusted by the test alone.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/core/files.h"
#include "platform/fetch/tests/test_keys.h"

extern char** environ;

namespace fetch::testing {

class LocalHttpsServer {
public:
    // Serves `root`; the certificate and the request log go to `work`.
    LocalHttpsServer(const std::string& root, const std::string& work)
        : caFile_(work + "/server-cert.pem"), log_(work + "/requests.log") {
        const std::string key = work + "/server-key.pem";
        if (!WriteServerCertificate(caFile_, key)) return;
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::string script = TAV_SOURCE_DIR "/platform/fetch/tests/https_server.py";
        std::string python = "python3";
        char* argv[] = {python.data(), script.data(), const_cast<char*>(root.c_str()), caFile_.data(),
                        const_cast<char*>(key.c_str()), log_.data(), nullptr};
        const bool spawned = posix_spawnp(&pid_, "python3", &actions, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        stdin_ = in[1];
        if (!spawned) {
            pid_ = -1;
            ::close(out[0]);
            return;
        }
        FILE* ports = ::fdopen(out[0], "r");
        if (std::fscanf(ports, "%d %d", &httpsPort_, &httpPort_) != 2) httpsPort_ = httpPort_ = 0;
        std::fclose(ports);
    }
    ~LocalHttpsServer() {
        if (stdin_ >= 0) ::close(stdin_);  // the server ends when its input closes
        if (pid_ > 0) {
            int status;
            ::waitpid(pid_, &status, 0);
        }
    }
    LocalHttpsServer(const LocalHttpsServer&) = delete;
    LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

    bool Running() const { return httpsPort_ > 0; }
    std::string Https() const { return "https://127.0.0.1:" + std::to_string(httpsPort_); }
    std::string Http() const { return "http://127.0.0.1:" + std::to_string(httpPort_); }
    const std::string& CaFile() const { return caFile_; }
    // The paths asked for so far, one a line.
    std::string Requests() const { return plat::ReadFile(log_).value_or(""); }

private:
    std::string caFile_, log_;
    pid_t pid_ = -1;
    int stdin_ = -1;
    int httpsPort_ = 0, httpPort_ = 0;
};

}  // namespace fetch::testing
