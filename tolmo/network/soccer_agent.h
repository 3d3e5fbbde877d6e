// The agent that the client loop drives. BasicClient calls the handle*
// operations; the agent holds a plain pointer to its client, which it does
// not own and which must outlive it while bound. It lives beside the loop
// so that the network layer knows nothing of the coach built on it.
#ifndef TOLMO_NETWORK_SOCCER_AGENT_H
#define TOLMO_NETWORK_SOCCER_AGENT_H

namespace tolmo {

class BasicClient;
class CmdLineParser;

class SoccerAgent {
public:
    virtual ~SoccerAgent();

    SoccerAgent(const SoccerAgent&) = delete;
    SoccerAgent& operator=(const SoccerAgent&) = delete;

    // Prints the library's banner, binds the client and reads the options
    // through initImpl. False (the client is then marked not alive) stops
    // the program. REQUIRES: client != nullptr
    bool init(BasicClient* client, int argc, const char* const* argv);

    // The bound client; null until one is bound.
    BasicClient* client() const { return M_client; }

protected:
    SoccerAgent() = default;

    void setClient(BasicClient* client) { M_client = client; }

    // Reads the options. False stops the program.
    virtual bool initImpl(CmdLineParser& cmd_parser) = 0;

    // Online start: connect and greet the server. False (or a client that is
    // not alive afterwards) ends the run.
    virtual bool handleStart() = 0;

    // Offline start: open the log to replay. False ends the run.
    virtual bool handleStartOffline() { return true; }

    // The socket is readable: take messages with BasicClient::recvMessage
    // until it returns 0 or less.
    virtual void handleMessage() = 0;

    // Offline: take the next line of the replayed log.
    virtual void handleMessageOffline() {}

    // The server has been silent for timeout_count waits in a row, in all
    // waited_msec milliseconds (the sum of the intervals).
    virtual void handleTimeout(int timeout_count, int waited_msec) = 0;

    // The run has ended.
    virtual void handleExit() = 0;

    BasicClient* M_client = nullptr;

private:
    friend class BasicClient;
};

}  // namespace tolmo

#endif
