#include "shell/ui/StartupSoundPlayer.h"

#include <QSoundEffect>
#include <QUrl>

namespace nephow::shell::ui {

StartupSoundPlayer::StartupSoundPlayer(const QString& path) {
    if (path.isEmpty()) return;
    effect_ = std::make_unique<QSoundEffect>();
    // Loaded ahead, so that the logo's sound starts with the logo; a file the backend cannot read or an
    // output that is not there only leaves the effect in its error state, and play() then does nothing.
    effect_->setSource(QUrl::fromLocalFile(path));
}

StartupSoundPlayer::~StartupSoundPlayer() = default;

void StartupSoundPlayer::play() {
    if (!effect_) return;
    ++requests_;
    if (effect_->status() == QSoundEffect::Error) return;
    if (effect_->isPlaying()) effect_->stop();
    effect_->play();
}

void StartupSoundPlayer::stop() {
    if (effect_ && effect_->isPlaying()) effect_->stop();
}

} // namespace nephow::shell::ui
