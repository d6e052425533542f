// ConnectionOwner: what a connection needs from the terminal that owns it,
// and ConnectionSettings: the owner's settings the connection acts on.
//
// The owner hands its settings to the connection (ZemloConnection::
// ApplySettings) when it adopts it and again whenever one of them changes;
// the connection never reads them from the owner. The owner's hooks are
// called on the GUI thread, except WakeUp, which any of the connection's
// threads may call until the connection is destroyed.
#pragma once

#include <string>

struct ConnectionSettings {
    bool classicSpeed = false;      // pace every classic word like the 1260-baud line
    bool gswEnable = true;          // GSW words start the sound engine
    bool asciiFlowControl = false;  // an ASCII host in PLATO mode asked for XON/XOFF
    std::string station;            // the station text the host gave ("3-17")
    // Where the next GSW run is recorded (empty = no recording), and its
    // libsndfile major format (WAV 0x010000, AIFF 0x020000, AU 0x030000).
    std::string audioFile;
    int audioFormat = 0x010000;
};

class ConnectionOwner {
public:
    virtual ~ConnectionOwner() = default;

    // Any thread: words or a status code wait for NextWord.
    virtual void WakeUp() = 0;
    // The status bar: a text of the connection's own ("Connecting to ..."),
    // the owner's text for the connection, and the session field.
    virtual void SetConnectionStatusText(const std::string& text) = 0;
    virtual void UpdateConnectionStatus() = 0;
    virtual void UpdateSessionStatus() = 0;
    // The "Save GSW Audio" command becomes usable (a classic host answered).
    virtual void EnableGswAudioSave(bool enabled) = 0;
    // The backlog is below the echo mark: an echo reply held back goes now.
    virtual void SendDeferredEcho() = 0;
    // A GSW run has ended and with it any recording: the audio file is spent.
    virtual void GswRecordingEnded() = 0;
};
