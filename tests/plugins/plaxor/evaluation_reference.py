#!/usr/bin/env python3
# Recomputes the generator's expected positions in evaluation_test.cpp and
# plughost_test.cpp apart from its C++ code. Every surface there is flat: a strip of F1
# (x from x0 to x1, z from 50 to -50, at height y0) whose UVs run with x and against z, so the
# mapper reduces to closed forms: the region (200 x 200 at the origin, unit square fit) takes a
# layout point (x, y) to u = (x + 100) / 200, v = (100 - y) / 200, the surface point is
# (-50 + 100 u, y0, 50 - 100 v), the height z lifts along the normal (0, 1, 0) by
# -z * sqrt(3D area / UV area) / 100 (negated with 4004 on), and a frame turns into
# a = (1, 0, 0) (UV u), n = +-(0, 1, 0), b = n x a. Run it to see the numbers the tests pin.

def mat(off, a=(1, 0, 0), b=(0, 1, 0), c=(0, 0, 1)): return (off, a, b, c)
def apply(m, p): return tuple(m[0][i] + m[1][i] * p[0] + m[2][i] * p[1] + m[3][i] * p[2] for i in range(3))
def turn(m, p): return tuple(m[1][i] * p[0] + m[2][i] * p[1] + m[3][i] * p[2] for i in range(3))
def mul(m, k): return (apply(m, k[0]), turn(m, k[1]), turn(m, k[2]), turn(m, k[3]))
def inv(m):  # the frames here are rotations: the inverse turns by the transpose
    ax = [tuple(m[i + 1][k] for i in range(3)) for k in range(3)]
    return (tuple(-sum(m[i + 1][k] * m[0][k] for k in range(3)) for i in range(3)), ax[0], ax[1], ax[2])
def move(v): return mat(v)
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])

class Strip:
    def __init__(s, x0, x1, y0=0): s.x0, s.x1, s.y0 = x0, x1, y0
    def lookup(s, x, y):
        u, v = (x + 100) / 200, (100 - y) / 200
        sx = -50 + 100 * u
        return (sx, s.y0, 50 - 100 * v) if s.x0 <= sx <= s.x1 and 0 <= v <= 1 else None
    # sqrt(3D area / UV area) over the UV transform's scale (the unit square spans 200 units).
    def scale(s): return (100.0 * (s.x1 - s.x0) / ((s.x1 - s.x0) / 100)) ** 0.5 / 200

def point(surf, p, negate=True):
    q = surf.lookup(p[0], p[1])
    if q is None: return None
    lift = p[2] * surf.scale() * (-1 if negate else 1)
    return (q[0], q[1] + lift, q[2])

def frame(surf, m, negate=True):
    o = point(surf, m[0], negate)
    if o is None: return None
    n = (0, -1, 0) if negate else (0, 1, 0)
    a = (1, 0, 0)
    r = mat((0, 0, 0), a, cross(n, a), n)
    return mul(mat(o), mul(r, mat((0, 0, 0), m[1], m[2], m[3])))

MARKER = [(-5, -5, 0), (5, -5, 0), (5, 5, 0), (-5, 5, 0)]
F1 = Strip(-50, 50)

# F1 and the marker at (20, 40, -10): frame, points mode and frames mode.
m = move((20, 40, -10))
g = frame(F1, m)
print("marker frame", g)
print("points mode", [point(F1, apply(m, p)) for p in MARKER])
print("frames mode", [apply(g, p) for p in MARKER])
print("tag 4004 off", frame(F1, m, False)[0], [apply(frame(F1, m, False), p) for p in MARKER])
# Half size 10 at (95, 0, 0): points outside keep their layout place.
m = move((95, 0, 0))
print("half outside", [point(F1, apply(m, (2 * p[0], 2 * p[1], 0))) or apply(m, (2 * p[0], 2 * p[1], 0)) for p in MARKER])

# Each listed object ends at its own frame, its local matrix against its parent's final frame.
def chain(surfaces, objects):
    """objects: (name, parent name or None, local matrix, listed); surfaces in cache order."""
    out = {}
    for name, parent, local, listed in objects:
        layout = mul(out[parent][1], local) if parent else local
        final = None
        if listed:
            for s in surfaces:
                final = frame(s, layout)
                if final: break
        if final is None: final = mul(out[parent][0], local) if parent and not listed else layout
        out[name] = (final, layout)
    return {k: v[0] for k, v in out.items()}

r = chain([F1], [("null", None, move((-40, 0, 0)), True), ("marker", "null", move((60, 0, 0)), True)])
print("hierarchy", r["marker"][0], "local", mul(inv(r["null"]), r["marker"])[0])
null = frame(F1, move((-40, 0, 0)), False)  # the tag on the null: 4004 off, 5002 off
print("tag without recursion", apply(null, (60, 0, 0)))
r = chain([Strip(0, 50), Strip(-50, 0)], [("null", None, move((-50, 0, 0)), True), ("child", "null", move((100, 0, 0)), True)])
print("two halves", r["null"][0], r["child"][0])
print("two copies", frame(Strip(-50, 50, 100), move((20, 40, -10)))[0])
print("link mode", apply(move((30, 0, -100)), frame(F1, move((20, 40, -10)))[0]), "+ generator (0, 0, 100)")
print("holder at z 30", apply(move((0, 0, 30)), frame(F1, move((20, 40, -10)))[0]))
