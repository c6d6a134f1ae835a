#!/usr/bin/env python3
"""Writes the studio's own interface sounds into the program's Data/Audio/:

  startup.ogg  a soft rising two-note chime
  done.ogg     a bright three-note arpeggio (a render has finished)
  error.ogg    a short falling two-tone (shown with every error box)
  error.wav    the same sound as PCM (the start-up access error plays it)

The notes are synthesised here (sine partials with short attacks and
exponential decays) and encoded by sox in repeatable mode, so two runs give
identical files.

Usage: gen_sounds.py --out DIR
"""
import argparse
import os
import subprocess
import tempfile
import wave

import numpy as np

RATE = 44100


def note(freq, start, length, gain, total):
    t = np.arange(int(length * RATE)) / RATE
    attack = np.minimum(t / 0.006, 1)
    decay = np.exp(-t * 5.5 / length)
    tone = np.sin(2 * np.pi * freq * t) + 0.28 * np.sin(4 * np.pi * freq * t) + 0.08 * np.sin(6 * np.pi * freq * t)
    out = np.zeros(int(total * RATE))
    i = int(start * RATE)
    seg = (tone * attack * decay * gain)[:len(out) - i]
    out[i:i + len(seg)] += seg
    return out


def mix(total, notes):
    s = sum(note(f, st, ln, g, total) for f, st, ln, g in notes)
    s *= 0.6 / max(1e-9, np.abs(s).max())
    # A short fade at the end so nothing clicks.
    fade = int(0.02 * RATE)
    s[-fade:] *= np.linspace(1, 0, fade)
    return np.round(s * 32767).astype("<i2")


SOUNDS = {
    "startup": mix(1.1, [(659.26, 0.0, 0.9, 0.8), (987.77, 0.16, 0.94, 0.7)]),
    "done": mix(0.9, [(783.99, 0.0, 0.5, 0.7), (987.77, 0.1, 0.5, 0.7), (1174.66, 0.2, 0.7, 0.8)]),
    "error": mix(0.45, [(440.0, 0.0, 0.22, 0.8), (329.63, 0.14, 0.3, 0.8)]),
}


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(samples.tobytes())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, samples in SOUNDS.items():
            pcm = os.path.join(tmp, name + ".wav")
            write_wav(pcm, samples)
            subprocess.run(["sox", "-R", "-q", pcm, "-C", "4", os.path.join(args.out, name + ".ogg")], check=True)
        write_wav(os.path.join(args.out, "error.wav"), SOUNDS["error"])


if __name__ == "__main__":
    main()
