#pragma once

#include <cstddef>

/// Every limit the server holds untrusted input to, named once with its reason. The server logs a
/// line each time one is hit.
struct Limits {
    /// A submitted replay as it travels (plain or gzip): a 100 s game is ~145 kB of text, ~40 kB
    /// gzipped; a made-up finger dragging half the time ~265 kB.
    static constexpr std::size_t REPLAY_BYTES = 1024 * 1024;
    /// A replay once decompressed: 60,000 frames of a busy finger stay well below; a gzip bomb
    /// stops here instead of in memory.
    static constexpr std::size_t REPLAY_TEXT_BYTES = 8 * 1024 * 1024;
    /// A JSON body (a name): nothing the API takes is longer than a few dozen bytes.
    static constexpr std::size_t JSON_BYTES = 4 * 1024;
    /// Frames in a ranked game: its 100 s at up to 240 frames a second with room for pauses.
    static constexpr unsigned long MAX_FRAMES = 60000;
    /// A frame's time: above 0 and up to the engine's own clamp (a slow phone's hiccup).
    static constexpr double MAX_FRAME_SECONDS = 0.25;
    /// The highest score a claim may state: far above any game, small enough for every integer type.
    static constexpr long long MAX_SCORE = 1000000000LL;

    /// One verification: CPU seconds (a 100 s game takes ~0.2 s), wall-clock seconds (a loaded
    /// machine), address space (the game headless with its software GL), trace bytes read back.
    static constexpr int VERIFY_CPU_SECONDS = 10;
    static constexpr int VERIFY_WALL_SECONDS = 20;
    static constexpr std::size_t VERIFY_ADDRESS_SPACE = 2048UL * 1024 * 1024;
    static constexpr std::size_t VERIFY_TRACE_BYTES = 64UL * 1024 * 1024;
    /// A verification claimed by a process that then died is taken again once the longest
    /// verification allowed and this margin have passed.
    static constexpr int CLAIM_MARGIN_SECONDS = 5;

    /// Requests from one address: a steady rate and the burst allowed above it (a page loads a
    /// board, a game and a player at once). 0 switches it off (`--rate 0`, load tests).
    static constexpr double REQUESTS_PER_SECOND = 20.0;
    static constexpr double REQUEST_BURST = 60.0;
    /// Games submitted by one player: a real game lasts 100 s.
    static constexpr double GAMES_PER_SECOND = 0.5;
    static constexpr double GAME_BURST = 10.0;
    /// Addresses the rate limiter remembers at once (each entry a few dozen bytes); the oldest go.
    static constexpr std::size_t RATE_TABLE_ENTRIES = 100000;

    /// A client that sends or reads nothing for this long is dropped; a kept-alive connection
    /// idles this long at most and serves this many requests.
    static constexpr int READ_TIMEOUT_SECONDS = 5;
    static constexpr int WRITE_TIMEOUT_SECONDS = 5;
    static constexpr int KEEP_ALIVE_SECONDS = 2;
    static constexpr int KEEP_ALIVE_REQUESTS = 100;
    /// Threads answering requests. Each holds one connection for as long as it is kept alive, so
    /// this bounds the clients served at once (the rest wait for a thread): 600 phones reading
    /// and submitting at once each have one.
    static constexpr int HTTP_THREADS = 1024;
    /// Entries one board read returns at most.
    static constexpr int BOARD_LIMIT = 100;
    static constexpr int BOARD_DEFAULT_LIMIT = 10;
    /// Database connections per server process for requests and workers (SQLite has two more: its
    /// writer's and its checkpointer's).
    static constexpr int DB_CONNECTIONS = 16;
};
