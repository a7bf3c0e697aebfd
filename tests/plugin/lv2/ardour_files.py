"""The test signal as a float WAV file, and the comparison of Ardour's export
with lv2apply's rendering, for check_ardour (no NumPy on a bare machine)."""
import struct
import sys


def sample(q, c):
    # The same arithmetic as the Lua processor of check_ardour: every value is
    # exact in single precision.
    amp = 0.0
    if 24000 <= q < 48000:
        amp = 0.5
    elif 48000 <= q < 72000:
        amp = 1 / 512
    ph = q % 128
    v = ph - 32 if ph < 64 else 96 - ph
    return amp * v / (32 * c)


def write(path, channels, inputs, frames, rate):
    data = bytearray()
    for q in range(frames):
        row = [sample(q, c + 1) if c < channels else 0.0 for c in range(inputs)]
        data += struct.pack(f"<{inputs}f", *row)
    fmt = struct.pack("<HHIIHH", 3, inputs, rate, rate * inputs * 4, inputs * 4, 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def read(path):
    raw = open(path, "rb").read()
    assert raw[:4] == b"RIFF" and raw[8:12] == b"WAVE", path
    pos, channels, data = 12, 0, None
    while pos + 8 <= len(raw):
        tag, size = raw[pos:pos + 4], struct.unpack("<I", raw[pos + 4:pos + 8])[0]
        body = raw[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            tag_format, channels = struct.unpack("<HH", body[:4])
            bits = struct.unpack("<H", body[14:16])[0]
            if tag_format == 0xFFFE:
                tag_format = struct.unpack("<H", body[24:26])[0]
            assert tag_format == 3 and bits == 32, f"{path} is not 32-bit float"
        elif tag == b"data":
            data = body
        pos += 8 + size + (size & 1)
    values = struct.unpack(f"<{len(data) // 4}f", data)
    return [list(values[c::channels]) for c in range(channels)]


def compare(ardour_path, lv2apply_path, input_path):
    ardour, lv2apply, given = read(ardour_path), read(lv2apply_path), read(input_path)
    assert len(ardour) == len(lv2apply), f"{len(ardour)} channels from Ardour, {len(lv2apply)} from lv2apply"
    # Ardour's export runs one engine cycle behind the transport position the
    # Lua processor plays from: the first sound tells by how much.
    def first_sound(channels):
        return next(i for i, v in enumerate(channels[0]) if v != 0)
    shift = first_sound(ardour) - first_sound(lv2apply)
    assert 0 <= shift <= 8192, f"Ardour's export is {shift} frames off"
    frames = min(len(ardour[0]) - shift, len(lv2apply[0]))
    worst = max(abs(a[i + shift] - b[i]) for a, b in zip(ardour, lv2apply) for i in range(frames))
    change = max(abs(a[i + shift] - b[i]) for a, b in zip(ardour, given) for i in range(frames))
    print(f"  {frames} frames {shift} later, largest difference from lv2apply {worst:.3g}, from the input {change:.3g}")
    # Ardour sums the track into the master bus in single precision: its
    # gains are unity, so only rounding may differ.
    return worst <= 1e-6 and change > 1e-3


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2], *map(int, sys.argv[3:7]))
    else:
        sys.exit(0 if compare(*sys.argv[2:5]) else 1)
