#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "system_mute_service.h"

// Mutes the default sound output through PulseAudio's (or PipeWire's)
// command-line client `pactl`. Available only when pactl is on PATH and
// answers for the default sink; otherwise it stays the null form that only
// keeps the flag. Every call uses fixed arguments and no shell.
class PactlSystemMute : public SystemMuteService {
    Q_OBJECT
public:
    explicit PactlSystemMute(QObject *parent = nullptr);

    bool isMuted() const override;
    void setMuted(bool muted) override;

private:
    // The default sink's mute state as pactl reports it, or nothing on failure.
    std::optional<bool> queryMuted() const;
    // Runs pactl with `arguments`; its standard output, or nothing when it
    // could not run, timed out or failed.
    std::optional<QByteArray> runPactl(const QStringList &arguments) const;

    QString _pactl; // absolute path, found once
};
