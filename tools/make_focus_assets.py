#!/usr/bin/env python3
"""Makes the focus engine's own assets: notification sounds, the focus
track, its cover picture and the celebration animation. (The tray icons are
drawn by the tray plug-in's build.) Needs python3 and ImageMagick's
`convert`; the MP3 is encoded through the system's libmp3lame."""
import ctypes
import ctypes.util
import json
import math
import os
import random
import struct
import subprocess
import wave

RATE = 22050
root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


def write_wav(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples))


def tone(freqs, seconds, decay, partials=(1.0,), start=0.0):
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        v = 0.0
        for f in freqs:
            for n, a in enumerate(partials, 1):
                v += a * math.sin(2 * math.pi * f * n * t)
        env = math.exp(-t * decay) * min(1.0, t * 200)
        out.append(v * env / (len(freqs) * sum(partials)))
    return [0.0] * int(start * RATE) + out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def sounds():
    folder = os.path.join(root, "audio", "notification")
    write_wav(os.path.join(folder, "叮咚.wav"),
              mix(tone([988], 0.6, 6, (1, 0.3)), tone([784], 1.0, 4, (1, 0.3), start=0.25)))
    write_wav(os.path.join(folder, "钟声.wav"), tone([523.25], 1.6, 2.5, (1, 0.5, 0.25, 0.12)))
    write_wav(os.path.join(folder, "提示音.wav"),
              mix(tone([1318.5], 0.3, 10), tone([1568], 0.3, 10, start=0.12), tone([2093], 0.5, 8, start=0.24)))
    write_wav(os.path.join(folder, "柔和.wav"), [s * 0.7 for s in tone([440, 554.4, 659.3], 1.2, 3)])


def air_track():
    """Ten seconds of soft, low noise that loops without a seam."""
    random.seed(7)
    n = 10 * RATE
    fade = RATE // 2
    b = [0.0] * 3
    noise = []
    for _ in range(n + fade):
        white = random.uniform(-1, 1)
        b[0] = 0.997 * b[0] + 0.029 * white
        b[1] = 0.985 * b[1] + 0.032 * white
        b[2] = 0.950 * b[2] + 0.048 * white
        noise.append((b[0] + b[1] + b[2]) * 0.9)
    # Crossfade the extra tail into the start.
    for i in range(fade):
        k = i / fade
        noise[i] = noise[i] * k + noise[n + i] * (1 - k)
    pcm = [int(max(-1, min(1, s)) * 12000) for s in noise[:n]]

    lame = ctypes.CDLL(ctypes.util.find_library("mp3lame") or "libmp3lame.so.0")
    lame.lame_init.restype = ctypes.c_void_p
    gf = ctypes.c_void_p(lame.lame_init())
    lame.lame_set_num_channels(gf, 1)
    lame.lame_set_in_samplerate(gf, RATE)
    lame.lame_set_brate(gf, 48)
    lame.lame_set_mode(gf, 3)  # mono
    lame.lame_set_quality(gf, 2)
    assert lame.lame_init_params(gf) >= 0
    buf = (ctypes.c_short * n)(*pcm)
    out = ctypes.create_string_buffer(int(1.25 * n + 7200))
    size = lame.lame_encode_buffer(gf, buf, buf, n, out, len(out))
    data = out.raw[:size]
    size = lame.lame_encode_flush(gf, out, len(out))
    data += out.raw[:size]
    lame.lame_close(gf)
    path = os.path.join(root, "audio", "white_noise", "air.mp3")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, "wb").write(data)


def cover():
    """White rings on transparency: the focus colour tints it."""
    path = os.path.join(root, "image", "white_noise_art.webp")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    draw = []
    for r, w in ((200, 10), (150, 14), (100, 18)):
        draw += ["-stroke", "white", "-strokewidth", str(w), "-fill", "none",
                 "-draw", f"circle 256,256 256,{256 - r}"]
    draw += ["-stroke", "none", "-fill", "white", "-draw", "circle 256,256 256,216"]
    subprocess.run(["convert", "-size", "512x512", "xc:none", *draw, "-define", "webp:lossless=true", path],
                   check=True)


def celebration():
    """Confetti bursting from the top centre and falling (a Lottie file)."""
    random.seed(11)
    fr, frames, w, h = 30, 75, 400, 400
    colors = [[0.96, 0.26, 0.21], [1.0, 0.76, 0.03], [0.3, 0.69, 0.31], [0.13, 0.59, 0.95], [0.61, 0.15, 0.69]]
    layers = []
    for i in range(36):
        angle = random.uniform(-math.pi * 0.9, -math.pi * 0.1)
        speed = random.uniform(120, 220)
        x0, y0 = 200, 60
        x1 = x0 + math.cos(angle) * speed
        y1 = y0 + math.sin(angle) * speed * 0.6 + 40
        x2 = x1 + random.uniform(-30, 30)
        y2 = h + 20
        delay = random.randint(0, 8)
        size = random.uniform(6, 11)
        spin = random.choice([-1, 1]) * random.uniform(180, 540)
        shape = {"ty": "rc", "s": {"a": 0, "k": [size, size * 0.55]}, "p": {"a": 0, "k": [0, 0]},
                 "r": {"a": 0, "k": 1}} if i % 3 else {"ty": "el", "s": {"a": 0, "k": [size, size]},
                                                       "p": {"a": 0, "k": [0, 0]}}
        layers.append({
            "ddd": 0, "ind": i + 1, "ty": 4, "nm": f"confetti {i + 1}", "sr": 1, "ip": 0, "op": frames,
            "st": 0, "bm": 0,
            "ks": {
                "o": {"a": 1, "k": [{"t": 0, "s": [0], "e": [100]}, {"t": delay + 2, "s": [100], "e": [100]},
                                    {"t": frames - 15, "s": [100], "e": [0]}, {"t": frames}]},
                "r": {"a": 1, "k": [{"t": delay, "s": [0], "e": [spin]}, {"t": frames}]},
                "p": {"a": 1, "k": [{"t": delay, "s": [x0, y0, 0], "e": [x1, y1, 0],
                                     "o": {"x": [0.2], "y": [0.6]}, "i": {"x": [0.4], "y": [1]}},
                                    {"t": delay + 18, "s": [x1, y1, 0], "e": [x2, y2, 0],
                                     "o": {"x": [0.5], "y": [0]}, "i": {"x": [0.8], "y": [1]}},
                                    {"t": frames}]},
                "a": {"a": 0, "k": [0, 0, 0]}, "s": {"a": 0, "k": [100, 100, 100]},
            },
            "shapes": [{"ty": "gr", "it": [shape,
                                           {"ty": "fl", "c": {"a": 0, "k": colors[i % len(colors)] + [1]},
                                            "o": {"a": 0, "k": 100}, "r": 1},
                                           {"ty": "tr", "p": {"a": 0, "k": [0, 0]}, "a": {"a": 0, "k": [0, 0]},
                                            "s": {"a": 0, "k": [100, 100]}, "r": {"a": 0, "k": 0},
                                            "o": {"a": 0, "k": 100}}]}],
        })
    doc = {"v": "5.5.2", "fr": fr, "ip": 0, "op": frames, "w": w, "h": h, "nm": "celebrate", "ddd": 0,
           "assets": [], "layers": layers}
    path = os.path.join(root, "animation", "celebrate.json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, separators=(",", ":"))


if __name__ == "__main__":
    sounds()
    air_track()
    cover()
    celebration()
