#pragma once

#include <string>
#include <vector>

/// quintavo-server's command line.
class ServerOptions {
public:
    std::string host = "127.0.0.1";
    int port = 8090;
    std::string db;    ///< "" until defaults() fills it
    std::string site;  ///< "" for none
    std::string game;
    int workers = 0;
    /// Requests a second from one address (0: no limit).
    double rate = 0.0;
    /// A verification's address space in MiB (0: no limit).
    long verifyMemoryMiB = 0;
    /// A verification's wall-clock limit in seconds.
    int verifySeconds = 0;
    bool help = false;
    bool version = false;

    /// False with one line in error on a bad option or value.
    bool parse(const std::vector<std::string>& arguments, std::string& error);
    /// The defaults that depend on the machine: the database in the XDG data folder, the game
    /// beside executable, the web build's dist/ when present, one worker per core.
    void defaults(const std::string& executable);

    static const char* usage();
};
