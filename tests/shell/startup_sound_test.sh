#!/bin/bash
# The shipped start-up sound: a wave file that Python's own reader takes, short, audible and not clipped,
# and exactly what its generator writes.
. "$2/tests/support/preamble.sh" "$@"

wav=$src/data/NEPHOW.WAV
[ -f "$wav" ] || die "$wav is missing"

/usr/bin/python3 - "$wav" <<'PY' || failed "data/NEPHOW.WAV is not a sound to ship"
import array
import sys
import wave

with open(sys.argv[1], "rb") as f:
    head = f.read(12)
assert head[:4] == b"RIFF" and head[8:12] == b"WAVE", head
with wave.open(sys.argv[1], "rb") as w:
    assert w.getcomptype() == "NONE", w.getcomptype()
    assert w.getnchannels() in (1, 2), w.getnchannels()
    assert w.getsampwidth() == 2, w.getsampwidth()
    assert 8000 <= w.getframerate() <= 48000, w.getframerate()
    seconds = w.getnframes() / w.getframerate()
    assert 0.2 <= seconds <= 3.0, seconds
    samples = array.array("h", w.readframes(w.getnframes()))
peak = max(abs(s) for s in samples)
assert 3000 <= peak < 32767, peak
# It begins and ends quietly, without a click.
assert abs(samples[0]) < 500 and abs(samples[-1]) < 500, (samples[0], samples[-1])
print("NEPHOW.WAV: %.2f s, peak %d" % (seconds, peak))
PY

/usr/bin/python3 "$src/tools/make_startup_sound.py" "$work/NEPHOW.WAV" || failed "the generator failed"
cmp -s "$work/NEPHOW.WAV" "$wav" || failed "data/NEPHOW.WAV differs from what tools/make_startup_sound.py writes"

exit $fail
