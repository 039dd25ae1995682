#!/usr/bin/env python3
"""Builds the crowd levels' assets from the tables below.

Run by hand from the repository root after changing a table, then commit the
script and what it wrote:

    python3 scripts/gen-levels.py

It writes
  prefabs/Car.json          the player's car: its push-point grid (two hand joints
                            and three approach markers per point), spawner and pool;
                            everything else in the file is kept as it is
  prefabs/RoadDude.json     a dude that stands where it is placed
  prefabs/RoamingDude.json  a dude that wanders over the road's navigation mesh
  materials/Dude*.json, data/MaterialPresets.json
                            the crowd colours, one per MaterialColorType
  scenes/<Level>.json       for every level of LEVELS: the camera rig, the road
                            in chunks, the road dudes in rows and the ground. The
                            rest of each level (game manager, screens, level
                            manager, progress, start and finish) is kept as it is.

Running it twice writes the same bytes.
"""
import json
import math
import os

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

# ---- the push points behind the car ----------------------------------------
# Columns across the back (metres, car-local x) in fill order: the middle first,
# then outwards, so a small crowd pushes straight. Rows go back from the bumper.
COLUMNS = [-0.2, 0.2, -0.6, 0.6, -1.0, 1.0]
ROWS = 5                 # 6 x 5 = 30 points
ROW_SPACING = 0.6        # metres between rows
HAND_SPREAD = 0.15       # metres from a point's centre to each hand
FIRST_GRIP_Z = -1.95     # car-local z where the first row's hands hold the bumper
CONTAINER_Z = -2.2       # car-local z of the Pushers container (the first row stands there)
POOL_SIZE = 6

# ---- crowd colours (index = MaterialColorType) ------------------------------
COLOURS = [("Default", "#3F7FE0"), ("Blue", "#2F5FD0"), ("Red", "#E0413C"), ("Yellow", "#F0C030"),
           ("Azure", "#45B0E6"), ("DarkGreen", "#2E7D32"), ("Green", "#6CCB4A"), ("Violet", "#8E5BD0")]

# ---- the levels ---------------------------------------------------------------
# A row is (z, [(x, kind), ...]); kind "stand" or "roam". A car driven straight
# from the start at x = 0 meets every dude within about 1.3 m of the centre line.
def tutorial1_rows():
    rows = []
    for r in range(10):
        z = 14 + 9 * r
        side = 3.2 if r % 2 == 0 else 2.6
        rows.append((z, [(-side, "roam" if r % 3 == 0 else "stand"), (0.0, "stand"),
                         (side, "roam" if r % 3 == 1 else "stand")]))
    return rows


def sparse_rows(first_z, count, spacing):
    rows = []
    for r in range(count):
        z = first_z + spacing * r
        offset = 0.4 if r % 2 else -0.4
        rows.append((z, [(offset, "stand"), (3.0 if r % 2 else -3.0, "roam")]))
    return rows


LEVELS = [
    # scene, chunk count, chunk length (m), rows of dudes
    ("Tutorial1", 20, 9.0, tutorial1_rows()),
    ("Tutorial2", 18, 9.0, sparse_rows(16, 8, 14)),
    ("Level1", 20, 10.0, sparse_rows(14, 10, 15)),
    ("Level2", 22, 10.0, sparse_rows(14, 10, 17)),
    ("Level3", 24, 10.0, sparse_rows(14, 10, 19)),
]
ROAD_WIDTH = 12.0
GROUND_PAST_ROAD = 400.0   # metres of invisible ground past the last chunk: the car never runs out
CAMERA_BACK = 12.0         # metres the race camera stays behind the car
CAMERA_HEIGHT = 7.5
CAMERA_PITCH = 25.0
GAME_LIGHT = [50, -35, 0]
SHOP_LIGHT = [30, 150, 0]


def ref(i):
    return {"ref": i}


def write(path, data):
    full = os.path.join(ASSETS, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def read(path):
    with open(os.path.join(ASSETS, path)) as f:
        return json.load(f)


def r4(v):
    return round(v, 4)


# ---- car ----------------------------------------------------------------------
def push_points():
    """The Pushers container's children, the hand joints and the point list."""
    children, joints, points = [], [], []
    n = 0
    for row in range(ROWS):
        for x in COLUMNS:
            z = -ROW_SPACING * row
            side = -1 if x < 0 else 1
            obj, comp = 1000 + n, 1100 + n
            jl, jr = 1200 + 2 * n, 1201 + 2 * n
            grip_z = FIRST_GRIP_Z - ROW_SPACING * row
            for jid, hx in ((jl, x - HAND_SPREAD), (jr, x + HAND_SPREAD)):
                joints.append({"type": "ConfigurableJoint", "id": jid, "enabled": False,
                               "fields": {"anchor": [r4(hx), 0.0, r4(grip_z)]}})
            # The flight's cubic Bezier group: where it ends, the control leaving
            # the dude's start (out round the car's side), the control arriving
            # (just behind the point, so the dude walks in from the back).
            markers = [("Marker End", [0, 0, 0]),
                       ("Marker Out", [r4(side * (1.8 + abs(x)) - x), 0, -1.5]),
                       ("Marker In", [0, 0, -0.7])]
            marker_objs, marker_refs = [], []
            for k, (name, pos) in enumerate(markers):
                mid = 1300 + 3 * n + k
                rid = 1500 + 3 * n + k
                marker_objs.append({"id": mid, "name": name, "position": pos, "components": [
                    {"type": "MeshRenderer", "id": rid, "enabled": False, "fields": {"mesh": "Sphere"}}]})
                marker_refs.append(ref(rid))
            children.append({"id": obj, "name": "Point%d" % n, "position": [r4(x), 0, r4(z)], "components": [
                {"type": "PusherPoint", "id": comp, "fields": {
                    "joints": [ref(jl), ref(jr)], "pusherContainer": ref(50), "animationPoints": marker_refs}}],
                "children": marker_objs})
            points.append(ref(comp))
            n += 1
    return children, joints, points


def build_car():
    car = read("prefabs/Car.json")
    root = car["root"]
    children, joints, points = push_points()
    comps = [c for c in root["components"] if c["type"] != "ConfigurableJoint"]
    out = []
    for c in comps:
        out.append(c)
        if c["type"] == "PusherPointManager":
            c["fields"]["points"] = points
            out.extend(joints)  # the hand joints sit on the car's body, beside the manager
        if c["type"] == "PusherSpawner":
            c["fields"]["poolSize"] = POOL_SIZE
    root["components"] = out
    back = CONTAINER_Z - ROW_SPACING * ROWS - 1.2
    for ch in root["children"]:
        if ch["name"] == "Pushers":
            ch["position"] = [0, -0.8, CONTAINER_Z]
            ch["children"] = children
        elif ch["name"] in ("Spawn", "Pusher Pool"):
            ch["position"] = [0, -0.8, r4(back)]
    write("prefabs/Car.json", car)


# ---- dudes and colours ----------------------------------------------------------
def build_dudes():
    # A standing dude: no brain, so showing it never starts a walk; its agent
    # stays for JointHolder to switch off when it joins.
    write("prefabs/RoadDude.json", {"root": {
        "id": 1, "prefab": "prefabs/Pusher.json", "name": "RoadDude",
        "overrides": [{"target": 24, "enabled": False}, {"target": 25, "fields": {"mobBrain": None}}]}})
    # A roaming dude: the brain picks spots a short walk away on the road.
    write("prefabs/RoamingDude.json", {"root": {
        "id": 1, "prefab": "prefabs/Pusher.json", "name": "RoamingDude",
        "overrides": [{"target": 24, "fields": {"findDistance": 0.3, "iterationCount": 6, "checkSphereRadius": 1.5}}]}})
    materials = []
    for name, colour in COLOURS:
        write("materials/Dude%s.json" % name, {"type": "Material", "fields": {"color": colour}})
        materials.append({"asset": "materials/Dude%s.json" % name})
    write("data/MaterialPresets.json", {"type": "MaterialPresets",
                                        "fields": {"materials": materials, "currentMaterial": "Default"}})


# ---- levels -----------------------------------------------------------------------
GENERATED = {"Main Camera", "Camera Rig", "Lighting", "Level", "Walkway", "Render Settings"}


def camera_rig():
    shop_local = [3.2, 2.0, CAMERA_BACK + 5.0]
    # The shop camera looks back at the car from in front and to its right.
    dx, dy, dz = -shop_local[0], 0.8 - shop_local[1], -(shop_local[2] - CAMERA_BACK)
    yaw = math.degrees(math.atan2(dx, dz)) % 360
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [
        {"id": 200, "name": "Camera Rig", "position": [0, 0, -CAMERA_BACK], "components": [
            {"type": "CameraController", "id": 201, "fields": {
                "player": ref(5), "offset": [0, 0, CAMERA_BACK], "mainCamera": ref(211),
                "shopCamera": ref(221), "shaker": None, "lightModule": ref(231)}},
            {"type": "CameraPositions", "id": 202, "fields": {"positions": [ref(210), ref(220)]}}],
         "children": [
             {"id": 210, "name": "Main Camera", "tag": "MainCamera", "position": [0, CAMERA_HEIGHT, 0],
              "rotation": [CAMERA_PITCH, 0, 0], "components": [
                  {"type": "Camera", "id": 211, "fields": {"fieldOfView": 55, "backgroundColor": "#8CCBF2",
                                                           "farClipPlane": 250}},
                  {"type": "MainCameraContainer", "id": 212}]},
             {"id": 220, "name": "Shop Camera", "active": False, "position": shop_local,
              "rotation": [r4(pitch), r4(yaw), 0], "components": [
                  {"type": "Camera", "id": 221, "fields": {"fieldOfView": 45, "backgroundColor": "#8CCBF2"}}]}]},
        {"id": 230, "name": "Lighting", "components": [
            {"type": "LightModule", "id": 231, "fields": {"light": ref(2), "lightRotations": [
                {"cameraType": "Game", "rotation": GAME_LIGHT}, {"cameraType": "Shop", "rotation": SHOP_LIGHT}]}}]},
    ]


def chunk(i, z, length):
    base = 400 + 10 * i
    shade = "#9AA0A8" if i % 2 == 0 else "#A4AAB2"
    kerb = "#E8413C" if i % 2 == 0 else "#F4F1EA"
    half = ROAD_WIDTH / 2

    def box(oid, name, pos, scale, colour):
        return {"id": oid, "name": name, "position": pos, "scale": scale, "components": [
            {"type": "MeshRenderer", "fields": {"mesh": "Box", "color": colour, "castShadows": False}}]}
    return {"id": base, "name": "Chunk %02d" % (i + 1), "position": [0, 0, r4(z)],
            "components": [{"type": "Chunk", "id": base + 1}],
            "children": [
                box(base + 2, "Road", [0, -0.5, 0], [ROAD_WIDTH, 1, length], shade),
                box(base + 3, "Kerb L", [-half - 0.25, -0.35, 0], [0.5, 0.7, length], kerb),
                box(base + 4, "Kerb R", [half + 0.25, -0.35, 0], [0.5, 0.7, length], kerb),
                box(base + 5, "Line", [0, 0.005, 0], [0.2, 0.02, r4(length * 0.5)], "#F4F1EA")]}


def level_content(count, length, rows):
    chunks = [chunk(i, -10 + length * (i + 0.5), length) for i in range(count)]
    dudes, n = [], 0
    for z, places in rows:
        for x, kind in places:
            n += 1
            prefab = "prefabs/RoadDude.json" if kind == "stand" else "prefabs/RoamingDude.json"
            dudes.append({"id": 700 + n, "prefab": prefab, "name": "Road Dude %02d" % n,
                          "position": [r4(x), 0, r4(z)], "rotation": [0, 180, 0]})
    return {"id": 300, "name": "Level", "components": [
        {"type": "GameplayContainer", "id": 301, "fields": {"constructor": ref(302)}},
        {"type": "LevelConstructor", "id": 302, "fields": {
            "chunkShowDistance": 70, "dudeShowDistance": 45, "chunkShowOffset": [0, -10, 0],
            "chunkShowTween": {"Duration": 0.5, "Delay": 0, "Ease": "OutBack"},
            "dudeShowTween": {"Duration": 0.3, "Delay": 0, "Ease": "OutBack"}}}],
        "children": [{"id": 310, "name": "Chunks", "children": chunks},
                     {"id": 320, "name": "Road Dudes", "children": dudes}]}


def build_level(name, count, length, rows):
    path = "scenes/%s.json" % name
    scene = read(path)
    objects = [o for o in scene["objects"] if o["name"] not in GENERATED]
    road_end = -10 + count * length
    for o in objects:
        if o["name"] == "Ground":
            # The ground under the road: physics only, the chunks draw the road.
            far = road_end + GROUND_PAST_ROAD
            o["position"] = [0, -0.5, r4((far - 20) / 2)]
            o["scale"] = [ROAD_WIDTH + 2, 1, r4(far + 20)]
            o["components"] = [c for c in o["components"] if c["type"] != "MeshRenderer"]
        elif o["name"] == "Grass":
            far = road_end + GROUND_PAST_ROAD
            o["position"] = [0, -0.52, r4((far - 20) / 2)]
            o["scale"] = [400, 1, r4(far + 220)]
        elif o.get("prefab") == "prefabs/Car.json":
            # The rig's camera replaces the car's own chase camera.
            o["overrides"] = [ov for ov in o.get("overrides", []) if ov.get("target") != 92]
            o["overrides"].append({"target": 92, "active": False})
    walkway = {"id": 330, "name": "Walkway", "position": [0, 0, r4((road_end - 10) / 2)], "components": [
        {"type": "NavMeshSurface", "fields": {"shape": "Plane", "size": [ROAD_WIDTH, 0, r4(road_end + 10)]}}]}
    settings = {"id": 331, "name": "Render Settings", "components": [
        {"type": "NavMeshSettings", "fields": {"agentRadius": 0.25, "agentHeight": 1.25, "cellSize": 0.25}}]}
    scene["objects"] = camera_rig() + objects[:3] + [settings, walkway, level_content(count, length, rows)] + objects[3:]
    write(path, scene)


def main():
    build_car()
    build_dudes()
    for level in LEVELS:
        build_level(*level)


if __name__ == "__main__":
    main()
