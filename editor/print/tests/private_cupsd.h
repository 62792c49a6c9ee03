// A print service of the test's own: cupsd on a free port of the loopback
// address with its folders in the test's temporary folder, and raw queues
// whose backend writes each job into a file.
#pragma once

#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/files.h"

class PrivateCupsd {
public:
    ~PrivateCupsd() { Stop(); }

    // False with the reason when no print service can be started here.
    bool Start(std::string* why) {
        if (::access("/usr/sbin/cupsd", X_OK) != 0 || ::access("/usr/sbin/lpadmin", X_OK) != 0) {
            *why = "cupsd or lpadmin is not installed (cups-daemon, cups-client)";
            return false;
        }
        root_ = plat::TempFolder() + "/cupsd." + std::to_string(::getpid());
        for (const char* sub : {"", "/spool", "/tmp", "/cache", "/state", "/bin", "/bin/backend", "/log", "/out"})
            ::mkdir((root_ + sub).c_str(), 0755);
        ::symlink("/usr/lib/cups/daemon", (root_ + "/bin/daemon").c_str());
        port_ = FreePort();
        Write("cupsd.conf", "Listen 127.0.0.1:" + std::to_string(port_) +
                                "\nLogLevel info\nWebInterface No\nBrowsing Off\nDefaultAuthType None\n"
                                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n"
                                "</Policy>\n");
        Write("files.conf", "ServerRoot " + root_ + "\nRequestRoot " + root_ + "/spool\nTempDir " + root_ +
                                "/tmp\nCacheDir " + root_ + "/cache\nStateDir " + root_ + "/state\nServerBin " +
                                root_ + "/bin\nDataDir /usr/share/cups\nAccessLog " + root_ +
                                "/log/access_log\nErrorLog " + root_ + "/log/error_log\nPageLog " + root_ +
                                "/log/page_log\n");
        // Run as the service's own user only when the file is its own alone.
        const std::string backend = root_ + "/bin/backend/tavfile";
        Write("bin/backend/tavfile",
              "#!/bin/sh\n"
              "if [ $# -eq 0 ]; then echo 'direct tavfile \"Unknown\" \"File\"'; exit 0; fi\n"
              "out=\"${DEVICE_URI#tavfile:}\"\n"
              "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.$1.part\"; else cat > \"$out.$1.part\"; fi\n"
              "mv \"$out.$1.part\" \"$out.$1\"\n");
        ::chmod(backend.c_str(), 0700);
        pid_ = ::fork();
        if (pid_ == 0) {
            const std::string conf = root_ + "/cupsd.conf", files = root_ + "/files.conf";
            const std::string log = root_ + "/log/stdout";
            std::freopen(log.c_str(), "w", stdout);
            std::freopen(log.c_str(), "w", stderr);
            ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
            ::_exit(127);
        }
        if (pid_ < 0) {
            *why = "cannot start cupsd";
            return false;
        }
        for (int i = 0; i < 100; ++i) {
            if (Answers()) return true;
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                *why = "cupsd ended at once (see " + root_ + "/log)";
                return false;
            }
            ::usleep(50000);
        }
        *why = "cupsd did not answer";
        Stop();
        return false;
    }

    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) != pid_; ++i) ::usleep(20000);
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }

    std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }

    // A raw queue whose jobs become files "<name>.<job id>" in the out folder.
    bool AddRawQueue(const std::string& name) {
        const std::string command = "/usr/sbin/lpadmin -h " + Server() + " -p '" + name + "' -E -v 'tavfile:" +
                                    root_ + "/out/" + name + "' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    // The files of the jobs done on a queue, in job order, waiting (bounded)
    // until there are `count`.
    std::vector<std::string> Jobs(const std::string& name, std::size_t count) {
        std::vector<std::string> files;
        for (int i = 0; i < 200; ++i) {
            files.clear();
            if (DIR* dir = ::opendir((root_ + "/out").c_str())) {
                while (dirent* e = ::readdir(dir)) {
                    const std::string file = e->d_name;
                    if (file.rfind(name + ".", 0) == 0 && file.find(".part") == std::string::npos)
                        files.push_back(file);
                }
                ::closedir(dir);
            }
            if (files.size() >= count) break;
            ::usleep(50000);
        }
        std::sort(files.begin(), files.end(), [&](const std::string& a, const std::string& b) {
            return std::atoi(a.c_str() + name.size() + 1) < std::atoi(b.c_str() + name.size() + 1);
        });
        std::vector<std::string> contents;
        for (const std::string& f : files) {
            std::ifstream in(root_ + "/out/" + f, std::ios::binary);
            contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return contents;
    }

private:
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(root_ + "/" + file, std::ios::binary) << text;
    }
    static int FreePort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        const int port = ntohs(a.sin_port);
        ::close(fd);
        return port;
    }
    bool Answers() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port_));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        return ok;
    }

    std::string root_;
    int port_ = 0;
    pid_t pid_ = -1;
};
