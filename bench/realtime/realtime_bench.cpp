// Load benchmark of the realtime room service: K simulated matches (two clients each) send the game's
// traffic — while aiming, a cue rotation event at 60 per second; while the balls move, a 48-vector
// snapshot every 16 physics steps of a 240 Hz step — through a server whose io_context runs on one
// thread pinned to one core. The clients run in a child process (its own descriptors) on other cores.
// Prints, per K: p99 event latency, lost and reordered events, and server CPU per relayed event; the
// sweep stops at the first K over 50 ms p99 or with any lost or reordered event. Loopback only;
// bounded in count and time.
//
//   realtime_bench [--matches 500,1000,2000] [--seconds 8] [--client-threads 6]
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "protocol/wire_codec.h"
#include "server/realtime/room_service.h"
#include "server/ws/token_verifier.h"
#include "server/tokens/realtime_token.h"

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
using namespace brimvale;

// Used by the service's configuration and by the clients' authentication and tokens; the two sides
// have to agree on it.
constexpr const char* kAppId = "bench-app";
// One turn at 60 frames per second: 2 s of aiming, then 3 s of moving balls.
constexpr int kAimTicks = 120;
// A turn sends 120 aim events and, at one snapshot per 4 ticks, 180 / 4 = 45 snapshots: 165 events
// in 5 s, or 33 a second per match. 1,000 matches therefore offer the service about 33,000 events
// a second.
constexpr int kMoveTicks = 180;

std::uint64_t nowNs() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
}

// Lifts the soft limit on open descriptors to the hard limit. A match takes two sockets in the
// clients' process and two in the server's, so 5,000 matches need 10,000 on either side; both
// processes call this.
void raiseDescriptorLimit() {
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
}

// ---------------------------------------------------------------- client process

struct Stats {
    // sent, received and reordered cover the whole run, warm-up and drain included, so that the
    // difference between sent and received shows what was lost.
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
    std::uint64_t reordered = 0;
    std::vector<std::uint32_t> latenciesUs;  // measured window only
};

struct Match;

// One simulated player on a WebSocket. Once the threads run it is used by its ClientThread's
// thread alone, so nothing here is locked. nextSeq numbers the events it sends, and expectSeq is
// the number it expects next from its opponent. match points back to the Match that holds this
// client.
struct SimClient : std::enable_shared_from_this<SimClient> {
    SimClient(net::io_context& ioc, Stats& s) : ws(ioc), stats(s) {}
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    std::deque<std::shared_ptr<std::string>> queue;
    bool writing = false;
    bool peerPresent = false;
    bool failed = false;
    std::uint32_t nextSeq = 0;
    std::uint32_t expectSeq = 0;
    Clock::time_point lastSent = Clock::now();
    Stats& stats;
    Match* match = nullptr;
    wire::RoomEnvelope in;

    // A WebSocket stream allows one asynchronous write at a time, so frames pass through queue:
    // send() starts the chain when it is idle and writeNext() carries it on. lastSent is the
    // moment of queueing, not of the write.
    void send(std::shared_ptr<std::string> frame) {
        queue.push_back(std::move(frame));
        lastSent = Clock::now();
        if (!writing) writeNext();
    }
    void writeNext() {
        if (queue.empty()) {
            writing = false;
            return;
        }
        writing = true;
        ws.async_write(net::buffer(*queue.front()),
                       [self = shared_from_this()](boost::system::error_code ec, std::size_t) {
                           if (ec) {
                               self->failed = true;
                               return;
                           }
                           // The write reads from the string at the front, so the frame may leave
                           // the queue only now that the write has completed.
                           self->queue.pop_front();
                           self->writeNext();
                       });
    }
};

// shooter is the index of the client whose turn it is, the one that sends the events. phaseTick
// restarts at 0 whenever moving changes.
struct Match {
    std::shared_ptr<SimClient> c[2];
    int shooter = 0;
    int phaseTick = 0;      // ticks into the current phase
    Clock::time_point due;  // next 60 Hz frame of this match; frames of different matches are spread out
    bool moving = false;
    std::string room;
};

std::shared_ptr<std::string> frameOf(const wire::RoomEnvelope& e) {
    auto f = std::make_shared<std::string>();
    e.SerializeToString(f.get());
    return f;
}

// Sequence number and send time ride in the first floats of the payload, as bit patterns.
void stamp(google::protobuf::RepeatedField<std::uint32_t>* floats, std::uint32_t seq) {
    // Set() overwrites, so the payload must already hold at least three entries: the aim template
    // has 4 and the snapshot 48 * 3 = 144. The 64-bit time is split into a high and a low word:
    // 5,000,000,000 ns becomes 1 and 705,032,704, which onEvent() joins again.
    const auto t = nowNs();
    floats->Set(0, seq);
    floats->Set(1, static_cast<std::uint32_t>(t >> 32));
    floats->Set(2, static_cast<std::uint32_t>(t));
}

// What one client thread works on: its own io_context, matches and statistics. The atomics are
// what the main thread touches while this thread runs; it reads stats after the join. aim and
// snapshot are templates, stamped anew before a send and serialized to a string of their own, so a
// frame waiting in a queue is not changed by the next stamp.
struct ClientThread {
    net::io_context ioc;
    Stats stats;
    std::vector<std::unique_ptr<Match>> matches;
    std::atomic<int> ready{0};
    std::atomic<bool> measuring{false};
    std::atomic<bool> sending{true};
    wire::RoomEnvelope aim;
    wire::RoomEnvelope snapshot;
    wire::RoomEnvelope ping;

    ClientThread() {
        aim.mutable_raise_event()->set_code(7);
        auto* q = aim.mutable_raise_event()->mutable_payload();
        q->set_kind(wire::Value::QUATERNION);
        for (int i = 0; i < 4; ++i) q->add_floats(std::bit_cast<std::uint32_t>(0.5f));
        snapshot.mutable_raise_event()->set_code(5);
        auto* s = snapshot.mutable_raise_event()->mutable_payload();
        s->set_kind(wire::Value::VECTOR_ARRAY);
        for (int i = 0; i < 48 * 3; ++i)
            s->add_floats(std::bit_cast<std::uint32_t>(0.01f * static_cast<float>(i)));
        ping.mutable_ping();
    }

    // A number other than the expected one counts as reordered, and the expectation then follows
    // what arrived. After 5, the numbers 7, 8 count once, at 7, while 7, 6, 8 count three times.
    // Latency runs from stamp(), so time spent waiting in the sender's queue is part of it.
    void onEvent(SimClient& c, const wire::Event& ev) {
        const auto& f = ev.payload().floats();
        if (f.size() < 3) return;
        const std::uint32_t seq = f[0];
        const std::uint64_t sentAt = (static_cast<std::uint64_t>(f[1]) << 32) | f[2];
        ++stats.received;
        if (seq != c.expectSeq) ++stats.reordered;
        c.expectSeq = seq + 1;
        if (measuring.load(std::memory_order_relaxed)) {
            stats.latenciesUs.push_back(static_cast<std::uint32_t>((nowNs() - sentAt) / 1000));
        }
    }

    // Reads one message, acts on it and starts the next read, until an error ends the chain. The
    // set-up is driven from here too: the answer to the authentication triggers the join, after
    // which the client waits for its opponent.
    void readLoop(std::shared_ptr<SimClient> c) {
        c->ws.async_read(c->buffer, [this, c](boost::system::error_code ec, std::size_t) {
            if (ec) {
                c->failed = true;
                return;
            }
            const auto data = c->buffer.cdata();
            if (protocol::parseEnvelope(data.data(), data.size(), c->in)) {
                switch (c->in.body_case()) {
                    case wire::RoomEnvelope::kEvent:
                        onEvent(*c, c->in.event());
                        break;
                    case wire::RoomEnvelope::kAuthResult: {
                        wire::RoomEnvelope join;
                        join.mutable_join_or_create_room()->set_room_name(c->match->room);
                        join.mutable_join_or_create_room()->mutable_options()->set_max_players(2);
                        join.mutable_join_or_create_room()->mutable_options()->set_is_open(true);
                        c->send(frameOf(join));
                        break;
                    }
                    case wire::RoomEnvelope::kRoomJoined:
                        // The second client to join sees two players at once; the first sees just
                        // itself and learns of the other from kPlayerEntered. Either way a client
                        // adds one to ready, so a complete set-up reaches 2 * matches.
                        if (c->in.room_joined().players_size() == 2) {
                            c->peerPresent = true;
                            ready.fetch_add(1);
                        }
                        break;
                    case wire::RoomEnvelope::kPlayerEntered:
                        c->peerPresent = true;
                        ready.fetch_add(1);
                        break;
                    default:
                        break;
                }
            }
            // The message has been parsed, so its bytes are dropped; the next read would otherwise
            // append to them.
            c->buffer.consume(c->buffer.size());
            readLoop(c);
        });
    }

    // Runs the 60 Hz frames that are due: 2 s of aiming (an event a frame), then 3 s of moving balls
    // (a snapshot every 4th frame = every 16th step at 240 Hz), then the turn passes.
    void tick() {
        if (!sending.load(std::memory_order_relaxed)) return;
        const auto now = Clock::now();
        constexpr auto kFrame = std::chrono::microseconds(16667);
        for (auto& m : matches) {
            if (!m->c[0]->peerPresent || !m->c[1]->peerPresent) continue;
            if (now < m->due) continue;
            // A frame due at 100 ms but handled at 140 ms first moves due to 116.7 ms. That is
            // already past, so it becomes 156.7 ms, and the frames missed in between are dropped.
            m->due += kFrame;
            if (m->due < now) m->due = now + kFrame;  // a late thread does not send a burst to catch up
            auto& shooter = *m->c[m->shooter];
            if (!m->moving) {
                stamp(aim.mutable_raise_event()->mutable_payload()->mutable_floats(), shooter.nextSeq++);
                shooter.send(frameOf(aim));
                ++stats.sent;
                if (++m->phaseTick >= kAimTicks) {
                    m->moving = true;
                    m->phaseTick = 0;
                }
            } else {
                if (m->phaseTick % 4 == 0) {
                    stamp(snapshot.mutable_raise_event()->mutable_payload()->mutable_floats(),
                          shooter.nextSeq++);
                    shooter.send(frameOf(snapshot));
                    ++stats.sent;
                }
                if (++m->phaseTick >= kMoveTicks) {
                    m->moving = false;
                    m->phaseTick = 0;
                    m->shooter = 1 - m->shooter;
                }
            }
            for (auto& c : m->c) {
                // The client that is not shooting has no events to send for a whole turn of 5 s,
                // so it sends a ping after 2 s of silence. send() renews lastSent, which spaces
                // the pings out.
                if (now - c->lastSent > std::chrono::seconds(2)) c->send(frameOf(ping));
            }
        }
    }
};

// The body of the clients' process: builds the matches, runs the threads and reports to runOne()
// through lines on stdout, in the order READY, MEASURE_START, MEASURE_END, RESULT. The secret
// comes from the environment and must be the one the service verifies tokens with; without it the
// process ends with 2.
int runClients(int matches, unsigned short port, int seconds, int threads) {
    raiseDescriptorLimit();
    const char* secret = std::getenv("BRIMVALE_BENCH_SECRET");
    if (!secret) return 2;
    server::RealtimeToken tokens(secret);
    std::vector<std::unique_ptr<ClientThread>> workers;
    for (int t = 0; t < threads; ++t) workers.push_back(std::make_unique<ClientThread>());
    // The fixed seed gives the matches the same starting points in repeated runs with the same
    // arguments.
    std::mt19937 rng(1);
    for (int i = 0; i < matches; ++i) {
        // Matches are dealt out in rotation, and both clients of a match go to the same worker, so
        // the state of a match needs no lock.
        auto& w = *workers[static_cast<std::size_t>(i % threads)];
        auto m = std::make_unique<Match>();
        m->room = "match-" + std::to_string(i);
        // Matches out of step, as real ones are: each starts anywhere in its 5 s turn (2 s aiming, then
        // 3 s of moving balls), so that the service sees the mean rate, not all matches aiming at once.
        const int turnTick = static_cast<int>(rng() % (kAimTicks + kMoveTicks));
        // For example, turnTick 50 starts at tick 50 of the aiming, and turnTick 200 starts among
        // moving balls at tick 200 - 120 = 80.
        m->moving = turnTick >= kAimTicks;
        m->phaseTick = m->moving ? turnTick - kAimTicks : turnTick;
        m->due = Clock::now() + std::chrono::microseconds(rng() % 16667);
        for (int k = 0; k < 2; ++k) {
            m->c[k] = std::make_shared<SimClient>(w.ioc, w.stats);
            m->c[k]->match = m.get();
        }
        w.matches.push_back(std::move(m));
    }
    const tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), port);
    std::vector<std::thread> pool;
    std::atomic<bool> stop{false};
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            auto& w = *workers[static_cast<std::size_t>(t)];
            // Without the guard, a poll() or run_for() that found no work would leave the
            // io_context stopped, and later calls would return at once.
            auto guard = net::make_work_guard(w.ioc);
            // Connect in small batches so the listener's backlog never overflows.
            std::size_t next = 0;
            std::vector<std::shared_ptr<SimClient>> all;
            for (auto& m : w.matches) {
                all.push_back(m->c[0]);
                all.push_back(m->c[1]);
            }
            while (next < all.size() && !stop) {
                const std::size_t end = std::min(all.size(), next + 64);
                for (; next < end; ++next) {
                    auto c = all[next];
                    boost::system::error_code ec;
                    // The connect and the handshake block, one client after another; a client's
                    // asynchronous work begins with the send and readLoop() at the end of this
                    // loop body.
                    beast::get_lowest_layer(c->ws).socket().connect(endpoint, ec);
                    if (ec) {
                        c->failed = true;
                        continue;
                    }
                    beast::get_lowest_layer(c->ws).socket().set_option(tcp::no_delay(true), ec);
                    c->ws.handshake("127.0.0.1", "/realtime", ec);
                    if (ec) {
                        c->failed = true;
                        continue;
                    }
                    c->ws.binary(true);
                    const std::string player = "p" + std::to_string(t) + "-" + std::to_string(next);
                    wire::RoomEnvelope auth;
                    auto* a = auth.mutable_authenticate();
                    a->set_app_id(kAppId);
                    a->set_app_version("1.0");
                    a->set_user_id(player);
                    auto* u = a->add_auth_values();
                    u->set_key("username");
                    u->set_value(player);
                    auto* tk = a->add_auth_values();
                    tk->set_key("Token");
                    tk->set_value(tokens.issue(player, kAppId, std::chrono::minutes(30)));
                    c->send(frameOf(auth));
                    w.readLoop(c);
                }
                // Lets clients that are already connected authenticate and join between batches,
                // so their answers do not wait until the last client is connected.
                w.ioc.poll();
            }
            net::steady_timer timer(w.ioc);
            // Queues itself again each millisecond, much finer than the 16.7 ms frame, so that a
            // frame starts close to its due time. The handler refers to locals of this thread,
            // which is why the timer is cancelled and the io_context polled once more before they
            // go out of scope.
            std::function<void()> arm = [&] {
                timer.expires_after(std::chrono::milliseconds(1));
                timer.async_wait([&](boost::system::error_code ec) {
                    if (ec || stop) return;
                    w.tick();
                    arm();
                });
            };
            arm();
            while (!stop) w.ioc.run_for(std::chrono::milliseconds(50));
            timer.cancel();
            for (auto& c : all) {
                boost::system::error_code ec;
                // Closing aborts the reads and writes still pending; the poll that follows
                // delivers their handlers, which end their chains on the error.
                beast::get_lowest_layer(c->ws).socket().close(ec);
            }
            w.ioc.poll();
        });
    }
    // Wait until every match has both players in its room (bounded).
    const auto setupEnd = Clock::now() + std::chrono::seconds(120);
    auto readyCount = [&] {
        int n = 0;
        for (auto& w : workers) n += w->ready.load();
        return n;
    };
    // If some clients do not get through in time, the run goes on with those that did. The READY
    // line tells the parent how many pairs there are, and main() does not count a K with missing
    // pairs as held.
    while (readyCount() < 2 * matches && Clock::now() < setupEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::printf("READY %d\n", readyCount() / 2);
    // Started by runOne(), this process has a pipe as stdout, which is fully buffered. The parent
    // reads its counters when a line arrives, so without the flushes the marks of the window would
    // reach it late.
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(2));  // warm-up
    for (auto& w : workers) w->measuring = true;
    std::printf("MEASURE_START\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    std::printf("MEASURE_END\n");
    std::fflush(stdout);
    for (auto& w : workers) {
        w->measuring = false;
        // Ends the events and the pings alike. Reading goes on through the pause that follows, so
        // what is still in flight can arrive; an event missing after that counts as lost.
        w->sending = false;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));  // drain what is in flight
    stop = true;
    for (auto& t : pool) t.join();

    Stats total;
    for (auto& w : workers) {
        total.sent += w->stats.sent;
        total.received += w->stats.received;
        total.reordered += w->stats.reordered;
        total.latenciesUs.insert(total.latenciesUs.end(), w->stats.latenciesUs.begin(),
                                 w->stats.latenciesUs.end());
    }
    std::sort(total.latenciesUs.begin(), total.latenciesUs.end());
    auto pct = [&](double p) -> double {
        if (total.latenciesUs.empty()) return 0.0;
        // The index into the sorted list is rounded down: with 101 samples p50 is element 50 and
        // p99 element 99. The division turns microseconds into milliseconds.
        const auto i = static_cast<std::size_t>(p * static_cast<double>(total.latenciesUs.size() - 1));
        return total.latenciesUs[i] / 1000.0;
    };
    // runOne() reads these fields by position, so their order must change in both places together.
    std::printf("RESULT %llu %llu %llu %.3f %.3f %.3f %zu\n", static_cast<unsigned long long>(total.sent),
                static_cast<unsigned long long>(total.received),
                static_cast<unsigned long long>(total.reordered), pct(0.50), pct(0.99),
                total.latenciesUs.empty() ? 0.0 : total.latenciesUs.back() / 1000.0,
                total.latenciesUs.size());
    std::fflush(stdout);
    return 0;
}

// ---------------------------------------------------------------- server process

double threadCpuSeconds(pthread_t thread) {
    // The clock of one thread and not of the process, so the load figures leave out what the main
    // thread does. The thread must not have been joined yet; if it has no readable clock the
    // result is 0.
    clockid_t id;
    if (pthread_getcpuclockid(thread, &id) != 0) return 0.0;
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

std::string randomSecret() {
    std::random_device device;
    std::string s;
    for (int i = 0; i < 48; ++i) s += static_cast<char>('a' + device() % 26);
    return s;
}

// The floor any relay pays per event on this machine: one send and one receive of a snapshot-sized
// frame over loopback TCP, on one thread. The service's CPU per relayed event is shown against it.
double loopbackFloorMicros() {
    net::io_context ioc;
    tcp::acceptor acceptor(ioc, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
    tcp::socket a(ioc);
    // The connect completes against the listener's backlog, so a single thread can connect first
    // and accept afterwards.
    a.connect(acceptor.local_endpoint());
    tcp::socket b = acceptor.accept();
    a.set_option(tcp::no_delay(true));
    std::string frame(620, 'x');
    std::string in(frame.size(), '\0');
    constexpr int kRounds = 100000;
    timespec t0{};
    timespec t1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
    for (int i = 0; i < kRounds; ++i) {
        // Both calls block on the same thread, so the frame has to fit in the socket buffers for
        // the write to return before the read is made; 620 bytes do. A total of 0.5 s of CPU over
        // 100,000 rounds would be 5 us per event.
        net::write(a, net::buffer(frame));
        net::read(b, net::buffer(in));
    }
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
    const double seconds =
        static_cast<double>(t1.tv_sec - t0.tv_sec) + static_cast<double>(t1.tv_nsec - t0.tv_nsec) / 1e9;
    return seconds * 1e6 / kRounds;
}

// paired and the fields from sent to max come from the child's lines. cpuSeconds, relayed and
// windowSeconds are measured in this process, between MEASURE_START and MEASURE_END.
struct RunResult {
    int matches = 0;
    int paired = 0;
    unsigned long long sent = 0, received = 0, reordered = 0;
    double p50 = 0, p99 = 0, max = 0;
    double cpuSeconds = 0;
    std::uint64_t relayed = 0;
    double windowSeconds = 0;
};

// Runs one K: starts the service on its own thread, starts this program again as the clients'
// process and fills out from the lines it prints. Listening comes first, because the system picks
// the port and the child's command line needs it. A child that prints nothing leaves paired at 0,
// which main() treats as a K that did not hold.
bool runOne(int matches, int seconds, int threads, int serverCpu, const std::string& self, RunResult& out) {
    const std::string secret = randomSecret();
    net::io_context ioc(1);
    auto tokens = std::make_shared<server::RealtimeToken>(secret);
    server::RoomServiceConfig config;
    config.appId = kAppId;
    config.verifyToken = server::verifierFor(tokens);
    server::RoomService service(ioc, config);
    std::string error;
    if (!service.listen(tcp::endpoint(net::ip::make_address("127.0.0.1"), 0), &error)) {
        std::fprintf(stderr, "cannot listen: %s\n", error.c_str());
        return false;
    }
    auto guard = net::make_work_guard(ioc);
    std::thread serverThread([&] {
        // One thread on one core of its own: the clients' process is kept off that core (see main), and
        // a real-time priority (where allowed) keeps other programs of a shared machine from taking it
        // while the service has work. It sleeps in epoll when idle.
        if (serverCpu >= 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(serverCpu, &one);
            if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) != 0) {
                std::fprintf(stderr, "note: the server thread could not be pinned\n");
            }
        }
        sched_param param{};
        param.sched_priority = 10;
        if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) != 0) {
            std::fprintf(stderr, "note: no real-time priority for the server thread\n");
        }
        ioc.run();
    });

    // The secret travels in the environment, since command-line arguments show in process
    // listings. The child gets its own copy when popen() starts it, so it can be removed here
    // right afterwards.
    setenv("BRIMVALE_BENCH_SECRET", secret.c_str(), 1);
    const std::string command = "'" + self + "' --clients " + std::to_string(matches) + " --port " +
                                std::to_string(service.port()) + " --seconds " + std::to_string(seconds) +
                                " --client-threads " + std::to_string(threads);
    FILE* child = popen(command.c_str(), "r");
    unsetenv("BRIMVALE_BENCH_SECRET");
    if (!child) return false;
    char line[512];
    double cpuStart = 0;
    std::uint64_t relayedStart = 0;
    Clock::time_point windowStart;
    out.matches = matches;
    while (std::fgets(line, sizeof line, child)) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "READY") {
            in >> out.paired;
        } else if (word == "MEASURE_START") {
            // The counters are read now and again at MEASURE_END, and the differences leave out
            // set-up, warm-up and drain.
            cpuStart = threadCpuSeconds(serverThread.native_handle());
            relayedStart = service.eventsRelayed();
            windowStart = Clock::now();
        } else if (word == "MEASURE_END") {
            out.cpuSeconds = threadCpuSeconds(serverThread.native_handle()) - cpuStart;
            out.relayed = service.eventsRelayed() - relayedStart;
            out.windowSeconds = std::chrono::duration<double>(Clock::now() - windowStart).count();
        } else if (word == "RESULT") {
            std::size_t samples = 0;
            in >> out.sent >> out.received >> out.reordered >> out.p50 >> out.p99 >> out.max >> samples;
        }
    }
    // pclose() waits for the child to end, so the clients are gone before the service stops.
    // Dropping the guard then lets ioc.run() return once its remaining work is done; the join
    // would otherwise wait for ever.
    pclose(child);
    service.stop();
    guard.reset();
    serverThread.join();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sweep = {500, 1000, 2000, 3000, 4000, 5000};
    int seconds = 8;
    int threads = 6;
    int clientsMode = -1;
    unsigned short port = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--matches") {
            // A given list replaces the default one. Entries are clamped to 1..9000, so text that
            // is not a number, which atoi() reads as 0, becomes 1.
            sweep.clear();
            std::stringstream ss(value);
            std::string item;
            while (std::getline(ss, item, ',')) sweep.push_back(std::clamp(std::atoi(item.c_str()), 1, 9000));
        } else if (key == "--seconds") {
            seconds = std::clamp(std::atoi(value.c_str()), 1, 60);
        } else if (key == "--client-threads") {
            threads = std::clamp(std::atoi(value.c_str()), 1, 32);
        } else if (key == "--clients") {
            clientsMode = std::clamp(std::atoi(value.c_str()), 1, 9000);
        } else if (key == "--port") {
            port = static_cast<unsigned short>(std::atoi(value.c_str()));
        }
    }
    // The program has two roles. Started by runOne() with --clients it leaves here, before the
    // affinity code, and keeps the mask inherited from its parent, which already excludes the
    // server's core when pinning succeeded.
    if (clientsMode > 0) return runClients(clientsMode, port, seconds, threads);

    raiseDescriptorLimit();
    // The last core this process may use is the server's; this thread, and the clients' process
    // started from it, keep to the others, so that no client thread waits behind the server on its core.
    int serverCpu = -1;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) >= 2) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            // Overwritten at each allowed cpu, so the highest one remains.
            if (CPU_ISSET(cpu, &allowed)) serverCpu = cpu;
        }
        cpu_set_t others = allowed;
        CPU_CLR(serverCpu, &others);
        // If the mask is refused, the clients could share the server's core, so pinning is given
        // up as a whole and runOne() leaves its thread where it is.
        if (sched_setaffinity(0, sizeof others, &others) != 0) serverCpu = -1;
    }
    const double floorUs = loopbackFloorMicros();
    std::printf("realtime room service, one server core, %d s window per K, %d client threads\n", seconds,
                threads);
    if (serverCpu >= 0) {
        std::printf("server thread pinned to cpu %d; the clients use the other %d\n", serverCpu,
                    CPU_COUNT(&allowed) - 1);
    } else {
        std::printf("note: the server thread is not pinned (one usable cpu, or affinity refused)\n");
    }
    std::printf("baseline: one loopback TCP send + receive of a 620-byte frame costs %.2f us of CPU here\n",
                floorUs);
    std::printf("%7s %7s %10s %9s %9s %9s %9s %9s %10s %12s %9s\n", "K", "paired", "events/s", "lost",
                "reordered", "p50 ms", "p99 ms", "max ms", "server cpu", "us/relayed", "x floor");
    char path[4096] = {};
    const auto n = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink() does not end the string with a zero, so the returned length sets its size.
    // argv[0] is used when the link cannot be read.
    const std::string self = n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string(argv[0]);
    int best = 0;
    for (int k : sweep) {
        RunResult r;
        if (!runOne(k, seconds, threads, serverCpu, self, r)) break;
        const auto lost = r.sent > r.received ? r.sent - r.received : 0;
        // For example, 264,000 events relayed in an 8 s window with 1.32 s of CPU are 33,000
        // events/s, 5.00 us per event and a server load of 16.5%.
        const double perEvent = r.relayed ? r.cpuSeconds * 1e6 / static_cast<double>(r.relayed) : 0.0;
        std::printf("%7d %7d %10.0f %9llu %9llu %9.2f %9.2f %9.2f %9.1f%% %12.2f %9.2f\n", r.matches,
                    r.paired, r.windowSeconds > 0 ? static_cast<double>(r.relayed) / r.windowSeconds : 0.0,
                    lost, r.reordered, r.p50, r.p99, r.max,
                    r.windowSeconds > 0 ? 100.0 * r.cpuSeconds / r.windowSeconds : 0.0, perEvent,
                    floorUs > 0 ? perEvent / floorUs : 0.0);
        std::fflush(stdout);
        // The first K that does not hold ends the sweep, so best is the last one that did. The
        // list runs in the order given and should ascend for that to be the largest.
        const bool held = r.paired == k && lost == 0 && r.reordered == 0 && r.p99 < 50.0;
        if (!held) break;
        best = k;
    }
    std::printf("largest K held (p99 < 50 ms, nothing lost or reordered): %d matches (%d clients)\n", best,
                2 * best);
    return 0;
}
