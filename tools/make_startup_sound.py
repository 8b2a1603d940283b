#!/usr/bin/env python3
"""Writes data/NEPHOW.WAV, the start-up sound: a short two-tone chime (a fifth falling to the octave
below), 16-bit mono PCM at 22050 Hz, each tone with a soft attack and an exponential decay so that it
starts and ends without a click. Python's standard library only.

Usage: tools/make_startup_sound.py [OUT]   (default data/NEPHOW.WAV)
"""
import math
import os
import struct
import sys
import wave

RATE = 22050
# (start in seconds, frequency in Hz, length in seconds, peak amplitude 0..1)
TONES = [(0.00, 987.77, 0.45, 0.45), (0.22, 659.26, 0.75, 0.40)]
LENGTH = 1.0
ATTACK = 0.008


def sample(t):
    total = 0.0
    for start, freq, length, peak in TONES:
        u = t - start
        if u < 0 or u >= length:
            continue
        envelope = min(1.0, u / ATTACK) * math.exp(-5.0 * u / length)
        # A quiet second partial gives the tone a bell-like colour.
        total += peak * envelope * (math.sin(2 * math.pi * freq * u) + 0.25 * math.sin(4 * math.pi * freq * u))
    # The last few milliseconds fade to silence.
    fade = min(1.0, (LENGTH - t) / 0.02)
    return max(-1.0, min(1.0, total * fade))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "NEPHOW.WAV")
    frames = bytearray()
    for i in range(int(RATE * LENGTH)):
        frames += struct.pack("<h", int(round(sample(i / RATE) * 32767)))
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


if __name__ == "__main__":
    main()
