#!/usr/bin/env python3
"""Writes the meshes of the small irregular moons, resources/models/<name>.3ds: Phobos, Deimos and
Hyperion as triaxial ellipsoids with the semi-axes of the IAU Working Group on Cartographic
Coordinates and Rotational Elements (report 2015), in the 3D Studio chunk format the program reads
(docs/data-formats.md, "Meshes").

Each file holds one named object with one triangle mesh (vertices, one texture coordinate per
vertex, faces wound so that (p1 - p0) x (p2 - p1) points outward, a material naming the body's
colour). The longest semi-axis lies along x, the middle one along z and the shortest along the
body's pole, y. Texture coordinates follow the globes': u = 1 - longitude / 360 degrees, v = 0 at
the north pole and 1 at the south; the seam's vertices are doubled so each side has its own u.

Deterministic, standard library only:

    python3 tools/make_small_moon_meshes.py
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "resources", "models")

# name, semi-axes a (x), b (z), c (y) in km, colour (bytes)
MOONS = [
    ("phobos", 13.0, 11.4, 9.1, (115, 102, 94)),
    ("deimos", 7.8, 6.0, 5.1, (140, 128, 115)),
    ("hyperion", 180.1, 133.0, 102.7, (178, 153, 128)),
]
COLUMNS = 72  # longitude steps of 5 degrees
ROWS = 36     # latitude steps of 5 degrees


def chunk(chunk_id, body):
    return struct.pack("<HI", chunk_id, 6 + len(body)) + body


def ellipsoid(a, b, c):
    """Vertices (x, y, z), texture coordinates and faces of the ellipsoid."""
    vertices, uvs, faces = [], [], []
    for row in range(ROWS + 1):
        lat = math.pi / 2 - math.pi * row / ROWS
        for col in range(COLUMNS + 1):
            lon = 2 * math.pi * col / COLUMNS
            vertices.append((a * math.cos(lat) * math.cos(lon), c * math.sin(lat), b * math.cos(lat) * math.sin(lon)))
            uvs.append((1 - col / COLUMNS, row / ROWS))
    for row in range(ROWS):
        for col in range(COLUMNS):
            top = row * (COLUMNS + 1) + col
            below = top + COLUMNS + 1
            # Seen from outside these corners turn so that the normal points out.
            if row != 0:
                faces.append((top, top + 1, below))
            if row != ROWS - 1:
                faces.append((top + 1, below + 1, below))
    return vertices, uvs, faces


def outward(vertices, faces):
    for f in faces:
        p0, p1, p2 = (vertices[i] for i in f)
        e1 = [p1[k] - p0[k] for k in range(3)]
        e2 = [p2[k] - p1[k] for k in range(3)]
        n = (e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0])
        centre = [sum(v[k] for v in (p0, p1, p2)) / 3 for k in range(3)]
        if sum(n[k] * centre[k] for k in range(3)) <= 0:
            return False
    return True


def mesh_file(name, a, b, c, colour):
    vertices, uvs, faces = ellipsoid(a, b, c)
    assert len(vertices) <= 65535 and len(faces) <= 65535
    assert outward(vertices, faces), name
    material = name.capitalize() + " surface"
    zname = material.encode() + b"\0"
    material_chunk = chunk(0xAFFF, chunk(0xA000, zname) + chunk(0xA020, chunk(0x0011, bytes(colour))))
    vertex_list = chunk(0x4110, struct.pack("<H", len(vertices)) + b"".join(struct.pack("<3f", *v) for v in vertices))
    uv_list = chunk(0x4140, struct.pack("<H", len(uvs)) + b"".join(struct.pack("<2f", *t) for t in uvs))
    face_material = chunk(0x4130, zname + struct.pack("<H", len(faces)) +
                          b"".join(struct.pack("<H", i) for i in range(len(faces))))
    face_list = chunk(0x4120, struct.pack("<H", len(faces)) +
                      b"".join(struct.pack("<4H", f[0], f[1], f[2], 0) for f in faces) + face_material)
    mesh = chunk(0x4100, vertex_list + uv_list + face_list)
    named_object = chunk(0x4000, name.capitalize().encode() + b"\0" + mesh)
    version = chunk(0x0002, struct.pack("<I", 3))
    return chunk(0x4D4D, version + chunk(0x3D3D, material_chunk + named_object))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, a, b, c, colour in MOONS:
        with open(os.path.join(OUT, name + ".3ds"), "wb") as f:
            f.write(mesh_file(name, a, b, c, colour))


if __name__ == "__main__":
    main()
