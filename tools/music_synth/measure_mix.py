#!/usr/bin/env python3
"""Figures of a recorded mix: SDL's disk driver output (signed 16-bit little-endian, interleaved).

    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=out.raw racing-window ...
    tools/music_synth/measure_mix.py out.raw [--rate 44100] [--channels 2]

Prints the length, the peak (dBFS), the samples at full scale (clipped), the loudness (RMS in dBFS over the
whole recording, and over its sounding part), the seconds holding a full-scale sample, and the longest
stretch of silence (under -60 dBFS), which shows a tune that ends and leaves the menus quiet.
"""
import argparse
import array
import math
import sys


def main():
    p = argparse.ArgumentParser()
    p.add_argument("raw")
    p.add_argument("--rate", type=int, default=44100)
    p.add_argument("--channels", type=int, default=2)
    a = p.parse_args()
    samples = array.array("h")
    with open(a.raw, "rb") as f:
        samples.frombytes(f.read())
    if sys.byteorder != "little":
        samples.byteswap()
    n = len(samples) // a.channels
    if n == 0:
        print("no samples")
        return 1
    full = 32767
    peak = max(max(samples), -min(samples) - 1 if min(samples) < 0 else 0)
    clipped = sum(1 for s in samples if s >= full or s <= -full - 1)
    clipped_seconds = set()
    silence_run = longest_silence = 0
    quiet = full * 10 ** (-60 / 20)
    total_sq = sounding_sq = 0.0
    sounding = 0
    block = a.rate // 20  # 50 ms blocks for silence and loudness
    for b in range(0, n, block):
        frames = samples[b * a.channels:(b + block) * a.channels]
        sq = sum(s * s for s in frames)
        total_sq += sq
        level = max(abs(s) for s in frames)
        if level >= full:
            clipped_seconds.add(b // a.rate)
        if level < quiet:
            silence_run += len(frames) // a.channels
            longest_silence = max(longest_silence, silence_run)
        else:
            silence_run = 0
            sounding_sq += sq
            sounding += len(frames)

    def db(x):
        return 20 * math.log10(x) if x > 0 else float("-inf")

    rms = math.sqrt(total_sq / len(samples)) / full
    rms_sounding = math.sqrt(sounding_sq / sounding) / full if sounding else 0
    print(f"length            {n / a.rate:8.1f} s")
    print(f"peak              {db(peak / full):8.2f} dBFS")
    print(f"clipped samples   {clipped:8d}")
    print(f"seconds clipping  {len(clipped_seconds):8d}")
    print(f"loudness (RMS)    {db(rms):8.2f} dBFS, {db(rms_sounding):.2f} dBFS while sounding")
    print(f"longest silence   {longest_silence / a.rate:8.2f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
