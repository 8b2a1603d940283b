# Checks the search normalisation against Python's own Unicode data. Input: lines "IN OUT", each the hex
# of a CP932 text before and after normalisation. Every text must keep its NFKC form (the normalisation
# changes only width), and every full-width letter, digit, katakana and kana sign that has a half-width
# form must come out in half-width characters only. Prints each fault; exit status 1 when there is one.
import sys
import unicodedata

# Full-width characters that have half-width forms: the NFKC images of the half-width kana alone and
# with the voiced and semi-voiced marks, and of the ASCII letters and digits in full width.
half_kana = [chr(c) for c in range(0xFF61, 0xFFA0)]
has_half = set()
for k in half_kana:
    for tail in ("", "\uFF9E", "\uFF9F"):
        n = unicodedata.normalize("NFKC", k + tail)
        if len(n) == 1:
            has_half.add(n)
wanted = set()
for ch in has_half:
    name = unicodedata.name(ch, "")
    if name.startswith("KATAKANA") or ch in "ー「」、。・":
        wanted.add(ch)
for c in range(0xFF10, 0xFF5B):
    name = unicodedata.name(chr(c), "")
    if "DIGIT" in name or "LATIN" in name:
        wanted.add(chr(c))


def halfwidth_only(s):
    return all(unicodedata.east_asian_width(c) in ("H", "Na") for c in s)


faults = 0
checked = converted = 0
for line in open(sys.argv[1], encoding="ascii"):
    a, b = line.split()
    try:
        src = bytes.fromhex(a).decode("cp932")
    except UnicodeDecodeError:
        continue  # not a CP932 character; only the mapped ones are compared
    try:
        out = bytes.fromhex(b).decode("cp932")
    except UnicodeDecodeError:
        print(f"{a}: the normalised bytes {b} are not CP932")
        faults += 1
        continue
    checked += 1
    if unicodedata.normalize("NFKC", out) != unicodedata.normalize("NFKC", src):
        print(f"{a} {src!r}: NFKC of {out!r} differs")
        faults += 1
    if len(src) == 1 and src in wanted:
        converted += 1
        if not halfwidth_only(out):
            print(f"{a} {src!r}: became {out!r}, not half-width")
            faults += 1
def encodable(ch):
    try:
        ch.encode("cp932")
        return True
    except UnicodeEncodeError:
        return False


# The input must hold every CP932 character that has a half-width form.
expected = sum(1 for ch in wanted if encodable(ch))
if converted != expected:
    print(f"only {converted} of the {expected} full-width characters were in the input")
    faults += 1
sys.exit(1 if faults else 0)
