// Plays the start-up sound through the desktop's audio output. Without a sound file, an audio device or a
// sound server it stays silent: a missing sound is never an error.
#pragma once

#include <QString>

#include <memory>

class QSoundEffect;

namespace nephow::shell::ui {

class StartupSoundPlayer {
public:
    // `path`: the file shell::startupSoundFile chose; empty, nothing ever plays.
    explicit StartupSoundPlayer(const QString& path);
    ~StartupSoundPlayer();
    StartupSoundPlayer(const StartupSoundPlayer&) = delete;
    StartupSoundPlayer& operator=(const StartupSoundPlayer&) = delete;

    bool hasSound() const { return effect_ != nullptr; }
    // Starts the sound (again from its beginning); returns at once.
    void play();
    void stop();
    // How often play() was asked for with a sound there (what the tests look at: a machine without
    // audio plays nothing).
    int playRequests() const { return requests_; }

private:
    std::unique_ptr<QSoundEffect> effect_;
    int requests_ = 0;
};

} // namespace nephow::shell::ui
