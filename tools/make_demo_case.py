#!/usr/bin/env python3
"""Writes the demo case studies of the demo data volume into DEMO_DIR/cases: "AUTOORB.ATC" (the typhoon and
the front of the demo day), "FRONT.ATC" (the front alone, a few hours), the index "ORB.IDX", the terms file
"ATCNOTE.DAT" and a figure "FIG1.BMP". Texts are CP932 with CR LF, as case files are, and the cases are in
the form the case editor saves (the start state's keys in its order), so that saving one unchanged gives
the same bytes.

The positions follow the demo image generator (tools/make_demo): the tropical cyclone at
(14 + 0.15 t N, 134 - 0.30 t E) and the low at (40 + 0.12 t N, 131 + 0.75 t E) t hours after 00 UTC, the cold
front trailing south-west from the low. Usage: make_demo_case.py DEMO_DIR
"""
import os
import struct
import sys


def tc(t):
    return 14.0 + 0.15 * t, 134.0 - 0.30 * t


def low(t):
    return 40.0 + 0.12 * t, 131.0 + 0.75 * t


def front(t):
    lat0, lon0 = low(t)
    pts = []
    for back in (2.0, 5.0, 8.0, 11.0, 14.0):
        lon = lon0 + 3.0 - back
        pts.append((lat0 - 3.0 - 0.55 * back - 0.006 * back * back, lon))
    return pts


def pairs(points):
    return " ".join(f"{lat:.2f} {lon:.2f}" for lat, lon in points)


def label(h, m=0):
    return f"2026.12.12.{h:02d}.{m:02d}Z"


TYPES = ["IR", "WV", "VS", "I4", "I2"]


def image_lines(hours):
    lines = []
    for h, m in hours:
        names = [f"{t}20261212.z{h:02d}{m:02d}" for t in TYPES]
        if m == 0 and h in (0, 12):
            names.append(f"GL20261212.z{h:02d}00")
        lines.append(label(h, m) + " " + " ".join(names))
    return lines


def block(t, text):
    lat, lon = tc(t)
    fl = front(t)
    out = [f"<<{label(t)}>>"] + text
    out += ["//#1", f"//MARK -CRED -S2 TY {lat:.2f} {lon:.2f}",
            f"//STRING -CRED \"T2612\" {lat - 1.2:.2f} {lon + 1.0:.2f}",
            "//#2", f"//CFRONT -CBLUE {pairs(fl)}",
            f"//MARK -CRED -S2 LV {low(t)[0]:.2f} {low(t)[1]:.2f}",
            "//#3", f"//STREAK -CYELLOW {pairs([(37.0, 118.0 + t * 0.3), (38.5, 128.0 + t * 0.3), (38.0, 138.0 + t * 0.3)])}"]
    return out


def autoorb():
    hours = [(h, m) for h in range(24) for m in (0, 30)]
    text = [
        "[TITLE]",
        "2026年12月12日 台風2612号と寒冷前線",
        "[EXEC]",
        "",
        "[SUBDIR]",
        "IMAGE=..\\jp12;..\\gpv\\jp12",
        "DATA=.",
        "[NOTE]",
        "ATCNOTE.DAT",
        "[IMAGE]",
        f"{len(hours)} IR WV VIS IR4 IR2 &GLM",
    ] + image_lines(hours) + [
        "[INIT]",
        "IMAGE=IR",
        "TIME=2026.12.12.06.00Z",
        "TERM=2026.12.12.00.00Z 2026.12.12.12.00Z",
        "ZOOM=8.000,124.000,24.000,140.000",
        "FIG=0",
        "ANIM=OFF",
        "TEXT=ON",
        "MARK=ON",
        "BMP=OFF",
        "TALK=OFF",
        "SUMRY=OFF",
        "MINI=OFF",
        "FONT=12",
        "[TEXT]",
        "{-CRED 概要}",
        "フィリピンの東の台風2612号は西北西へ進み、日本海の低気圧から延びる寒冷前線は南東へ進んでいます。",
        "赤外画像で{-H \"眼\" 台風の眼}と中心付近の{-H \"CDO\" 濃密な雲域}の変化、水蒸気画像で前線後面の",
        "{-H \"暗域\" 乾燥域}、可視画像で日中の下層雲の広がりに注目してください。",
        "{-F \"1\" 図1}に台風の経路を示します。",
        "//BMP \"FIG1.BMP\"",
    ]
    notes = {
        0: ["00UTC：台風の中心は北緯14度、東経134度付近。眼はまだ不明瞭で、中心の西側に",
            "発達した対流雲（雲頂温度-80℃以下）が集中しています。",
            "前線の雲帯は九州の西から朝鮮半島の南を通り、日本海の低気圧へ続いています。"],
        3: ["03UTC：中心付近の対流雲が円形にまとまり始め、外側のバンド状の雲が反時計回りに",
            "巻き込んでいます。水蒸気画像では前線の北西側に暗域が広がっています。"],
        6: ["06UTC：赤外画像で眼が見え始めました。眼の壁雲の雲頂温度は-75℃前後です。",
            "可視画像では日中のため、前線後面の筋状の雲（寒気の吹き出し）がはっきり見えます。"],
        9: ["09UTC：台風は西北西に毎時約18kmで進んでいます。寒冷前線は南東へ進み、",
            "前線上の雲頂高度は南西側ほど低くなっています。ジェット気流に沿う巻雲が黄海から本州に延びています。"],
        12: ["12UTC：日没後は可視画像が使えません。3.7μm帯（IR4）と赤外の差で、",
             "夜間の下層雲や霧を見分けることができます。"],
        15: ["15UTC：台風の眼がはっきりしてきました。発達の傾向は続いています。"],
        18: ["18UTC：前線の雲帯は日本の南海上へ抜け、低気圧は北海道の東へ進んでいます。"],
        21: ["21UTC：台風は北緯17度、東経128度付近。今後も西北西へ進むと予想されます。"],
    }
    for t in sorted(notes):
        text += block(t, notes[t])
    text.append("<<TEXT_END>>")
    return text


def front_case():
    hours = [(h, 0) for h in range(6, 13)]
    text = [
        "[TITLE]",
        "寒冷前線の通過（12日06〜12UTC）",
        "[EXEC]",
        "",
        "[SUBDIR]",
        "IMAGE=..\\jp12;..\\gpv\\jp12",
        "[NOTE]",
        "",
        "[IMAGE]",
        f"{len(hours)} IR WV VIS IR4 IR2 &GLM",
    ] + image_lines(hours) + [
        "[INIT]",
        "IMAGE=WV",
        "TIME=2026.12.12.06.00Z",
        "TERM=2026.12.12.07.00Z 2026.12.12.11.00Z",
        "ZOOM=25.000,118.000,45.000,142.000",
        "ANIM=OFF",
        "TEXT=ON",
        "MARK=ON",
        "BMP=OFF",
        "TALK=OFF",
        "SUMRY=OFF",
        "MINI=OFF",
        "FONT=12",
        "[TEXT]",
        "水蒸気画像で前線後面の乾燥域（暗域）の南下を確認します。",
    ]
    for t in (6, 9, 12):
        text += [f"<<{label(t)}>>", f"{t:02d}UTC：前線の位置を青線で示します。", "//CFRONT -CBLUE " + pairs(front(t))]
    text.append("<<TEXT_END>>")
    return text


TERMS = [
    "<<眼>>",
    "台風の中心にできる雲の少ない領域。赤外画像では周囲より高温（黒っぽく）に見えます。",
    "眼がはっきりするほど台風は発達していると考えられます。",
    "//ZOOM 10,126,22,138",
    "<<CDO>>",
    "中心付近の濃密な雲域（Central Dense Overcast）。眼が見えない段階の台風に見られます。",
    "<<暗域>>",
    "水蒸気画像で周囲より暗く見える領域。上・中層が乾燥していることを示し、",
    "寒気や下降流の場所の目安になります。",
    "<<TEXT_END>>",
]


def write_text(path, lines):
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp932"))


def write_figure(path):
    # A 160 x 120 bitmap of the typhoon's track: 24-bit, bottom row first, rows padded to 4 bytes.
    w, h = 160, 120
    row = (w * 3 + 3) // 4 * 4
    pixels = bytearray(b"\xff" * row * h)

    def put(x, y, rgb):
        if 0 <= x < w and 0 <= y < h:
            i = (h - 1 - y) * row + x * 3
            pixels[i:i + 3] = bytes((rgb[2], rgb[1], rgb[0]))

    for t in range(0, 25):
        lat, lon = tc(t)
        x = int((lon - 124.0) / 12.0 * w)
        y = int((20.0 - lat) / 8.0 * h)
        for dx in range(-2, 3):
            for dy in range(-2, 3):
                put(x + dx, y + dy, (220, 0, 0) if t % 6 == 0 else (0, 0, 160))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = os.path.join(sys.argv[1], "cases")
    os.makedirs(out, exist_ok=True)
    write_text(os.path.join(out, "AUTOORB.ATC"), autoorb())
    write_text(os.path.join(out, "FRONT.ATC"), front_case())
    write_text(os.path.join(out, "ORB.IDX"), ["NUMBER=2", "[ARTICLS]",
                                              "\"AUTOORB.ATC\"  2026年12月12日 台風2612号と寒冷前線",
                                              "\"FRONT.ATC\"  寒冷前線の通過（12日06〜12UTC）"])
    write_text(os.path.join(out, "ATCNOTE.DAT"), TERMS)
    write_figure(os.path.join(out, "FIG1.BMP"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
