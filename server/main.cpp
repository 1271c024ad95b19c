// quintavo-server: online boards whose every score is verified by replaying the game.

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "ApiServer.h"
#include "Limits.h"
#include "ServerOptions.h"
#include "Storage.h"
#include "Verifier.h"
#include "VerifierPool.h"

namespace {

// The path of the running program, from which the options' defaults are worked out. readlink()
// writes no terminating zero, so the string is built from the returned size; when the link cannot
// be read, argv[0] stands in.
std::string executablePath(const char* argv0) {
    char path[PATH_MAX];
    const ssize_t size = readlink("/proc/self/exe", path, sizeof path - 1);
    return size > 0 ? std::string(path, std::size_t(size)) : std::string(argv0);
}

}  // namespace

int main(int argc, char** argv) {
    ServerOptions options;
    std::string error;
    // Exit codes: 2 for options that cannot be used, 1 when the storage, the port or the serving
    // fails, 0 otherwise.
    if (!options.parse(std::vector<std::string>(argv + 1, argv + argc), error)) {
        std::fprintf(stderr, "quintavo-server: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(ServerOptions::usage(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("quintavo-server %s\n", QUINTAVO_VERSION);
        return 0;
    }
    options.defaults(executablePath(argv[0]));
    if (access(options.game.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "quintavo-server: --game needs an executable, and '%s' is none\n", options.game.c_str());
        return 2;
    }
    if (!Verifier::gameRunnable(options.game)) {
        std::fprintf(stderr, "quintavo-server: --game '%s' cannot be run by nobody, the user a root server plays "
                             "games as (a folder on its path is private)\n", options.game.c_str());
        return 2;
    }

    // SIGTERM and SIGINT are taken by one thread (sigwait), never by a handler in the middle of
    // a request; a client gone mid-answer is an error return, not a signal.
    sigset_t stopSignals;
    // Blocked before any thread of the pool or of the HTTP server starts, since a new thread
    // inherits the mask. A thread started earlier could still be given the signal, and its default
    // action would end the process without the orderly stop below.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    Status status;
    std::unique_ptr<Storage> storage = Storage::open(options.db, status);
    if (!storage) {
        std::fprintf(stderr, "quintavo-server: %s\n", status.message().c_str());
        return 1;
    }
    // One SQLite file has one server: what it held when it stopped is queued again at once.
    if (options.db.rfind("sqlite:", 0) == 0) {
        storage->releaseClaims();
    }

    Verifier::Options verify;
    verify.game = options.game;
    verify.cpuSeconds = Limits::VERIFY_CPU_SECONDS;
    verify.wallSeconds = options.verifySeconds;
    // The cast comes first so that the product is worked out in size_t: 4096 MiB are 4294967296
    // bytes, more than a 32-bit int holds.
    verify.addressSpace = std::size_t(options.verifyMemoryMiB) * 1024 * 1024;
    verify.traceBytes = Limits::VERIFY_TRACE_BYTES;
    const char* temp = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as unset.
    verify.tempRoot = temp && *temp ? temp : "/tmp";
    VerifierPool pool(*storage, Verifier(verify), options.workers);

    ApiServer::Options api;
    api.site = options.site;
    api.requestsPerSecond = options.rate;
    // The server calls this after it has stored a game. It refers to pool, which is declared
    // earlier and so outlives the server.
    ApiServer server(*storage, api, [&pool] { pool.notify(); });
    // With port 0 the system picks one, so the port returned here, not options.port, is the one to
    // print.
    const int port = server.bind(options.host, options.port);
    if (port < 0) {
        std::fprintf(stderr, "quintavo-server: cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return 1;
    }
    // Started once the port is bound, so a server that cannot listen starts no verification.
    pool.start();
    const bool v6 = options.host.find(':') != std::string::npos;
    std::fprintf(stderr, "quintavo-server: listening on http://%s%s%s:%d/ (db %s, %d workers, game %s, site %s)\n",
                 v6 ? "[" : "", options.host.c_str(), v6 ? "]" : "", port,
                 options.db.rfind("sqlite:", 0) == 0 ? options.db.c_str() : "postgresql", options.workers,
                 options.game.c_str(), options.site.empty() ? "none" : options.site.c_str());

    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        std::fprintf(stderr, "quintavo-server: signal %d, stopping\n", signal);
        server.stop();
    });
    // Blocks until the stopper calls stop() or the serving fails by itself.
    const bool served = server.run();
    // Running verifications stop; their games stay queued for the next start.
    pool.stop();
    if (!served) {
        // No signal came in this case, so the stopper still waits in sigwait() and join() would
        // never return. This wakes it; SIGTERM is blocked in that thread, so sigwait() takes it
        // and the process lives on.
        pthread_kill(stopper.native_handle(), SIGTERM);
    }
    stopper.join();
    std::fprintf(stderr, "quintavo-server: stopped after %lld verifications\n", pool.finished());
    return served ? 0 : 1;
}
