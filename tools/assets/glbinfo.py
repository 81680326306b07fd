#!/usr/bin/env python3
"""Prints a .glb's node tree, meshes and clips (name, length, animated nodes). Plain Python."""
import json
import struct
import sys


def load(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, _version, _length = struct.unpack_from("<III", data, 0)
    assert magic == 0x46546C67, "not a glb"
    n, kind = struct.unpack_from("<II", data, 12)
    assert kind == 0x4E4F534A
    doc = json.loads(data[20:20 + n])
    rest = 20 + n
    binary = b""
    if rest < len(data):
        bn, _ = struct.unpack_from("<II", data, rest)
        binary = data[rest + 8:rest + 8 + bn]
    return doc, binary


def accessor_max(doc, binary, i):
    a = doc["accessors"][i]
    return a.get("max", [0])[0]


def main(path):
    doc, binary = load(path)
    nodes = doc.get("nodes", [])
    tris = 0
    for m in doc.get("meshes", []):
        for p in m["primitives"]:
            idx = p.get("indices")
            tris += doc["accessors"][idx]["count"] // 3 if idx is not None else 0

    def show(i, depth):
        nd = nodes[i]
        extra = []
        if "mesh" in nd:
            extra.append("mesh")
        if "rotation" in nd:
            extra.append("rot=" + ",".join("%.3f" % v for v in nd["rotation"]))
        if "translation" in nd:
            extra.append("pos=" + ",".join("%.2f" % v for v in nd["translation"]))
        print("  " * depth + nd.get("name", "?"), " ".join(extra))
        for c in nd.get("children", []):
            show(c, depth + 1)

    for s in doc.get("scenes", []):
        for r in s["nodes"]:
            show(r, 1)
    for a in doc.get("animations", []):
        length = max(accessor_max(doc, binary, s["input"]) for s in a["samplers"])
        targets = sorted({nodes[c["target"]["node"]]["name"] for c in a["channels"]})
        print("  clip %-14s %.2fs  %d nodes" % (a["name"], length, len(targets)))
    print("  triangles %d, materials %s" % (tris, [m["name"] for m in doc.get("materials", [])]))


if __name__ == "__main__":
    for p in sys.argv[1:]:
        print(p)
        main(p)
