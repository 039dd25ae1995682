#!/usr/bin/env python3
"""Builds the crowd levels' assets from the tables below.

Run by hand from the repository root after changing a table, then commit the
script and what it wrote:

    python3 scripts/gen-levels.py

It writes
  prefabs/Car.json          the player's car: its push-point grid (two hand joints
                            and three approach markers per point), spawner and pool;
                            everything else in the file is kept as it is
  prefabs/BotCar.json       a bot's car: the player's car with a bot's brain,
                            tracker, teleporter and roll-over limiter instead of
                            the player's input and chase camera
  data/NickPool.json        the bots' display names
  prefabs/RoadDude.json     a dude that stands where it is placed
  prefabs/RoamingDude.json  a dude that wanders over the road's navigation mesh
  materials/Dude*.json, data/MaterialPresets.json
                            the crowd colours, one per MaterialColorType
  scenes/<Level>.json       for every level of LEVELS: the camera rig, the road
                            in chunks, the road dudes in rows, the ground, the
                            finish arch and the fall volume under it all, and for
                            a race level its bots, gates and the props bots may
                            steer into. The rest of each level (game manager,
                            screens, level manager, progress, start) is kept as
                            it is; a level without a file starts from Level1's.

Running it twice writes the same bytes.
"""
import copy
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


def line_rows(first_z, count, spacing):
    """Dudes straight on the start line, where even a car that never steers meets them."""
    return [(first_z + spacing * r, [(0.0, "stand"), (-0.6, "stand"), (0.6, "stand")]) for r in range(count)]


# Gates: (z, [(x, type, value), ...]); a gate is GATE_WIDTH wide.
def gate_pairs(*zs):
    kinds = [[(-3.0, "Add", 5), (3.0, "Multiply", 2)],
             [(-3.0, "Remove", 3), (3.0, "Add", 8)],
             [(-3.0, "Multiply", 2), (3.0, "Remove", 4)]]
    return [(z, kinds[i % len(kinds)]) for i, z in enumerate(zs)]


# Bots: (x, z, body colour, crowd colour, car overrides). The player starts at x = 0.
# They start ahead of the player and beside its line: a bot swerves from the
# player just ahead of it, and one starting behind would swerve off the open
# start. Each is brought back to its own spot ahead of the player, so two
# bots that fell together do not land in one another.
STANDARD_BOTS = [(-3.6, 8.0, "#F0C030", "Yellow", {"teleporter": {"relativeTeleportPoint": [2, 0, -14]}}),
                 (3.6, 8.0, "#8E5BD0", "Violet", {"teleporter": {"relativeTeleportPoint": [-2, 0, -14]}}),
                 (3.6, 18.0, "#2E7D32", "DarkGreen", {"teleporter": {"relativeTeleportPoint": [0, 0, -22]}})]
# Bots that hardly move: the player always gets through first.
# They are never teleported to catch up ("teleporter" holds the teleporter's fields).
CRAWLING_BOTS = [(x, z, body, crowd, {"minSpeed": 4, "speedPerDude": 0, "teleporter": {"activateDistance": 100000}})
                 for x, z, body, crowd, _ in STANDARD_BOTS]
# One bot starts near the finish (and is never teleported back): it always gets through first.
RUNAWAY_BOTS = [(-3.6, 40.0, "#F0C030", "Yellow", {"teleporter": {"activateDistance": 100000}})] + STANDARD_BOTS[1:]

LEVELS = [
    # scene, chunk count, chunk length (m), rows of dudes, bots, gates
    ("Tutorial1", 20, 9.0, tutorial1_rows(), [], []),
    ("Tutorial2", 18, 9.0, sparse_rows(16, 8, 14), [], []),
    ("Level1", 20, 10.0, sparse_rows(14, 10, 15), STANDARD_BOTS, gate_pairs(60, 120)),
    ("Level2", 22, 10.0, sparse_rows(14, 10, 17), STANDARD_BOTS, gate_pairs(55, 110, 165)),
    ("Level3", 24, 10.0, sparse_rows(14, 10, 19), STANDARD_BOTS, gate_pairs(50, 105, 160)),
    # Test scenes, not in the level catalogue.
    ("RaceWinTest", 8, 10.0, line_rows(12, 5, 9), CRAWLING_BOTS, gate_pairs(40)),
    ("RaceLoseTest", 8, 10.0, line_rows(12, 5, 9), RUNAWAY_BOTS, []),
]
# Obstacles on the main levels' roads (prefabs of scripts/gen-obstacles.py), by
# kind, x and z (metres): a taste of each lane of the obstacle test track.
LEVEL_OBSTACLES = {
    "Level2": [("Boost", -3.0, 80), ("Kicker", 0, 130), ("Lava", 0, 185)],
    "Level3": [("Boost", 3.0, 70), ("Hammer", 0, 120), ("Washing", 0, 175), ("Boost", -3.0, 205)],
}
NICKNAMES = ["Rusty", "Blaze", "Nitro", "Pebble", "Comet", "Turbo", "Dusty", "Sparky", "Boomer", "Zippy"]
GATE_WIDTH = 5.4
GATE_COLOURS = {"Add": "#3FBF5A", "Multiply": "#3F8FE0", "Remove": "#E0413C"}
GATE_SIGNS = ["+", "-", "x"]  # by GateActionType: Add, Remove, Multiply
OPEN_CHUNKS = 2            # road stretches at the start without barriers
FALL_DEPTH = 12.0          # metres below the road where a falling car is caught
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


def build_bot_car():
    """The bot's car: the player's, driven by a brain instead of the player's input."""
    root = copy.deepcopy(read("prefabs/Car.json")["root"])
    root["name"] = "BotCar"
    root["children"] = [c for c in root["children"] if c["id"] != 92]  # no chase camera
    comps = []
    for c in root["components"]:
        if c["type"] in ("PlayerController", "JoystickPackInputAdapter"):
            continue
        if c["type"] == "CharacterData":
            c["fields"] = {"car": ref(15), "isPlayer": False, "name": "", "nickPool": {"asset": "data/NickPool.json"}}
        comps.append(c)
    comps += [
        {"type": "AiController", "id": 20, "fields": {"character": ref(17), "input": ref(22)}},
        {"type": "PlayerTracker", "id": 23},
        {"type": "StupidAiCarBrain", "id": 22, "fields": {
            "carModifiers": ref(15), "playerTrackerComponent": ref(23), "timeDelay": 0.3}},
        {"type": "BotTeleporter", "id": 24, "fields": {
            "tracker": ref(23), "bot": ref(15), "dudeSpawner": ref(49), "advantageAfterTeleport": 3,
            "relativeTeleportPoint": [3.0, 0, -14.0], "activateDistance": 45, "boostTime": 1.5,
            "trackDirection": [0, 0, 1]}},
        # The limiter is off until the car falls off the road.
        {"type": "ClampRotation", "id": 25, "enabled": False, "fields": {"maxRotation": [45, -1, 45], "rb": ref(10)}},
        {"type": "AntiRolloverBehaviour", "id": 26, "fields": {"counterRolloverComponent": ref(25)}},
    ]
    root["components"] = comps
    for c in root["children"]:
        if c["id"] == 90:
            c["components"][0]["id"] = 95  # the body's colour, set per bot
    write("prefabs/BotCar.json", {"root": root})
    write("data/NickPool.json", {"type": "NickPool", "fields": {"nicknames": NICKNAMES}})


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
GENERATED = {"Main Camera", "Camera Rig", "Lighting", "Level", "Walkway", "Render Settings", "Finish", "Fall Volume",
             "Racers", "Gates", "Track Props", "HUD", "Coin Effects", "Coins", "Obstacles"}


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
                "shopCamera": ref(221), "shaker": ref(241), "lightModule": ref(231)}},
            {"type": "CameraPositions", "id": 202, "fields": {"positions": [ref(210), ref(220)]}}],
         "children": [
             # The shaker jitters its own object; the race camera rides on it.
             {"id": 240, "name": "Shaker", "components": [
                 {"type": "CameraShaker", "id": 241, "fields": {"shake": {"keys": [[0, 0.5], [0.15, 0.3], [0.4, 0]]}}}],
              "children": [
                  {"id": 210, "name": "Main Camera", "tag": "MainCamera", "position": [0, CAMERA_HEIGHT, 0],
                   "rotation": [CAMERA_PITCH, 0, 0], "components": [
                       {"type": "Camera", "id": 211, "fields": {"fieldOfView": 55, "backgroundColor": "#8CCBF2",
                                                                "farClipPlane": 250}},
                       {"type": "MainCameraContainer", "id": 212}]}]},
             {"id": 220, "name": "Shop Camera", "active": False, "position": shop_local,
              "rotation": [r4(pitch), r4(yaw), 0], "components": [
                  {"type": "Camera", "id": 221, "fields": {"fieldOfView": 45, "backgroundColor": "#8CCBF2"}}]}]},
        {"id": 230, "name": "Lighting", "components": [
            {"type": "LightModule", "id": 231, "fields": {"light": ref(2), "lightRotations": [
                {"cameraType": "Game", "rotation": GAME_LIGHT}, {"cameraType": "Shop", "rotation": SHOP_LIGHT}]}}]},
    ]


def chunk(i, z, length):
    """One stretch of road. From the third on, barriers keep the cars on it; the
    start apron is open, so a car steered hard off the start leaves the road."""
    base = 400 + 10 * i
    shade = "#9AA0A8" if i % 2 == 0 else "#A4AAB2"
    kerb = "#E8413C" if i % 2 == 0 else "#F4F1EA"
    half = ROAD_WIDTH / 2
    walled = i >= OPEN_CHUNKS

    def box(oid, name, pos, scale, colour, solid=False):
        comps = [{"type": "MeshRenderer", "fields": {"mesh": "Box", "color": colour, "castShadows": False}}]
        if solid:
            # Slippery, so a car that meets a barrier at an angle slides along it.
            comps.append({"type": "BoxCollider", "fields": {"size": [1, 1, 1], "friction": 0}})
        return {"id": oid, "name": name, "position": pos, "scale": scale, "components": comps}
    if walled:
        sides = [box(base + 3, "Barrier L", [-half - 0.25, 0.35, 0], [0.5, 1.1, length], kerb, True),
                 box(base + 4, "Barrier R", [half + 0.25, 0.35, 0], [0.5, 1.1, length], kerb, True)]
    else:
        sides = [box(base + 3, "Kerb L", [-half - 0.25, -0.35, 0], [0.5, 0.7, length], kerb),
                 box(base + 4, "Kerb R", [half + 0.25, -0.35, 0], [0.5, 0.7, length], kerb)]
    return {"id": base, "name": "Chunk %02d" % (i + 1), "position": [0, 0, r4(z)],
            "components": [{"type": "Chunk", "id": base + 1}],
            "children": [box(base + 2, "Road", [0, -0.5, 0], [ROAD_WIDTH, 1, length], shade)] + sides +
                        [box(base + 5, "Line", [0, 0.005, 0], [0.2, 0.02, r4(length * 0.5)], "#F4F1EA")]}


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


def mesh_box(oid, name, pos, scale, colour, extra=None):
    return {"id": oid, "name": name, "position": pos, "scale": scale, "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "Box", "color": colour, "castShadows": False}}] + (extra or [])}


def finish_arch(z):
    """The finish: a trigger across the road under an arch; the first car through decides the race."""
    half = ROAD_WIDTH / 2
    return {"id": 11, "name": "Finish", "position": [0, 0, r4(z)], "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [ROAD_WIDTH + 1, 6, 1], "center": [0, 3, 0]}},
        {"type": "Finish", "id": 1001}],
        "children": [
            mesh_box(1002, "Line", [0, 0.01, 0], [ROAD_WIDTH, 0.02, 1.2], "#202020"),
            mesh_box(1003, "Post L", [-half - 0.4, 2.5, 0], [0.5, 5, 0.5], "#F4F1EA"),
            mesh_box(1004, "Post R", [half + 0.4, 2.5, 0], [0.5, 5, 0.5], "#F4F1EA"),
            mesh_box(1005, "Beam", [0, 5.2, 0], [ROAD_WIDTH + 1.3, 0.9, 0.5], "#E8413C"),
            {"id": 1006, "name": "Label", "position": [0, 5.2, -0.3], "components": [
                {"type": "TextMesh", "fields": {"text": "FINISH", "characterSize": 0.6, "faceCamera": False}}]}]}


def fall_volume(road_end):
    """Under the whole track: a car that leaves the road falls into it."""
    far = road_end + GROUND_PAST_ROAD
    return {"id": 1010, "name": "Fall Volume", "position": [0, -FALL_DEPTH, r4((far - 20) / 2)], "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [400, 8, r4(far + 220)]}},
        {"type": "DeathZone"}]}


def racers(bots):
    """The register of racers the game manager holds, and the bots."""
    objs = [{"id": 34, "name": "Racers", "components": [{"type": "GameStateModule", "id": 35}]}]
    for i, (x, z, body, crowd, car) in enumerate(bots):
        oid = 801 + 10 * i
        overrides = [{"target": 95, "fields": {"color": body}}, {"target": 19, "fields": {"carColor": crowd}}]
        car = dict(car)
        teleporter = car.pop("teleporter", None)
        if car:
            overrides.append({"target": 15, "fields": car})
        if teleporter:
            overrides.append({"target": 24, "fields": teleporter})
        objs.append({"id": oid, "prefab": "prefabs/BotCar.json", "name": "Bot %d" % (i + 1),
                     "position": [r4(x), 0.8, r4(z)], "overrides": overrides})
    return objs


def gates(rows):
    out, n = [], 0
    for z, places in rows:
        for x, kind, value in places:
            oid = 900 + 4 * n
            n += 1
            colour = GATE_COLOURS[kind]
            out.append({"id": oid, "name": "Gate %d" % n, "position": [r4(x), 0, r4(z)], "components": [
                {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [GATE_WIDTH, 3, 0.6], "center": [0, 1.5, 0]}},
                {"type": "MultiplierGate", "fields": {
                    "gateText": ref(oid + 3), "gateType": kind, "actionValue": value, "actionChars": GATE_SIGNS}}],
                # A frame with a coloured strip on the road, so what lies beyond stays in view.
                "children": [
                    mesh_box(oid + 1, "Frame", [0, 2.9, 0], [GATE_WIDTH, 0.35, 0.25], colour),
                    {"id": oid + 2, "name": "Label", "position": [0, 3.8, 0], "components": [
                        {"type": "TextMesh", "id": oid + 3, "fields": {"characterSize": 1.1, "faceCamera": False}}]},
                    mesh_box(oid + 60, "Post L", [-GATE_WIDTH / 2, 1.5, 0], [0.25, 3, 0.25], colour),
                    mesh_box(oid + 61, "Post R", [GATE_WIDTH / 2, 1.5, 0], [0.25, 3, 0.25], colour),
                    mesh_box(oid + 62, "Strip", [0, 0.012, 0], [GATE_WIDTH, 0.02, 1.2], colour)]})
    return [{"id": 899, "name": "Gates", "children": out}] if out else []


def track_props(count, length):
    """Patches of sand by the barriers: bots that lead the player by a little
    steer into them. A car drives through (the patch is a trigger, not a wall)."""
    out = []
    half = ROAD_WIDTH / 2
    for i in range(2, count - 1, 3):
        z = -10 + length * (i + 0.5)
        x = (half - 0.9) * (1 if i % 2 else -1)
        out.append(mesh_box(1100 + i, "Sand %d" % (len(out) + 1), [r4(x), 0.01, r4(z)], [1.8, 0.02, 4], "#D9B45A",
                            [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [1, 50, 1]}},
                             {"type": "Obstacle"}]))
    return [{"id": 1099, "name": "Track Props", "children": out}] if out else []


def obstacles(name):
    placed = LEVEL_OBSTACLES.get(name, [])
    out = [{"id": 1200 + i, "prefab": "prefabs/obstacles/%s.json" % kind, "name": "%s %d" % (kind, i + 1),
            "position": [r4(x), 0, r4(z)]} for i, (kind, x, z) in enumerate(placed)]
    return [{"id": 1199, "name": "Obstacles", "children": out}] if out else []


def hud():
    """The race HUD: the coin counter top right, where joining dudes' coins fly;
    the coin effects' queue and icon pool; the wallet."""
    rect = lambda **f: {"type": "RectTransform", "fields": f}
    return [
        {"id": 160, "name": "HUD", "components": [
            rect(), {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}},
            {"type": "Canvas", "id": 161, "fields": {"sortingOrder": 5}}, {"type": "CanvasGroup", "id": 162},
            # Ignored by the screens' solo shows, so the race screen never hides it.
            {"type": "HUD", "id": 163, "fields": {"CG": ref(162), "Rect": ref(164), "ShowOnInit": True, "Ignore": True,
                                                  "container": ref(161), "counterImageTransform": ref(166)}}],
         "children": [
             {"id": 165, "name": "Coins", "components": [
                 {"type": "RectTransform", "id": 164, "fields": {
                     "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [330, 110],
                     "anchoredPosition": [-40, -150]}}],
              "children": [
                  {"id": 167, "name": "Icon", "components": [
                      {"type": "RectTransform", "id": 166, "fields": {
                          "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "sizeDelta": [96, 96], "anchoredPosition": [55, 0]}},
                      {"type": "Image", "fields": {"sprite": {"asset": "ui/Coin.json"}, "raycastTarget": False}}]},
                  {"id": 168, "name": "Count", "components": [
                      {"type": "RectTransform", "fields": {
                          "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-120, 0], "anchoredPosition": [60, 0]}},
                      {"type": "Text", "id": 169, "fields": {"text": "0", "fontSize": 72, "color": "#FFFFFF",
                                                              "alignment": "MiddleLeft", "raycastTarget": False}},
                      {"type": "Counter", "fields": {"counter": ref(169), "punch": [0.25, 0.25, 0], "duration": 0.3,
                                                     "ease": "OutQuad"}}]}]},
             # The flying coin's template, copied into the pool.
             {"id": 170, "name": "Flying Coin", "active": False, "components": [
                 {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "sizeDelta": [80, 80]}},
                 {"type": "Image", "id": 171, "fields": {"sprite": {"asset": "ui/Coin.json"}, "raycastTarget": False}}]}]},
        {"id": 172, "name": "Coin Effects", "components": [
            {"type": "EffectPipeline", "id": 173, "fields": {"effectsPerFrame": 1, "coinTemplate": ref(171), "poolSize": 16}}]},
        {"id": 174, "name": "Coins", "components": [{"type": "CoinsManager"}]},
    ]


def build_level(name, count, length, rows, bots, gate_rows):
    path = "scenes/%s.json" % name
    scene = read(path) if os.path.exists(os.path.join(ASSETS, path)) else read("scenes/Level1.json")
    objects = [o for o in scene["objects"] if o["name"] not in GENERATED and not o["name"].startswith("Bot ")]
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
        elif o["name"] == "GameManager":
            for c in o["components"]:
                if c["type"] == "Quorvi.SDK.Systems.GameManager":
                    c["fields"]["gameStateModule"] = ref(35)
                    c["fields"]["effectPipeline"] = ref(173)
        elif o["name"] == "UI":
            # The finish screen's result table (rows come with the screens).
            for ch in o.get("children", []):
                if ch["name"] == "FinishScreen":
                    comps = [c for c in ch["components"] if c["type"] != "TableView"]
                    comps.append({"type": "TableView", "id": 135})
                    ch["components"] = comps
                    for c in comps:
                        if c["type"] == "FinishScreen":
                            c["fields"]["tableView"] = ref(135)
        elif o["name"] == "[UI]":
            screens = o["components"][0]["fields"]["screens"]
            if ref(163) not in screens:
                screens.append(ref(163))
    walkway = {"id": 330, "name": "Walkway", "position": [0, 0, r4((road_end - 10) / 2)], "components": [
        {"type": "NavMeshSurface", "fields": {"shape": "Plane", "size": [ROAD_WIDTH, 0, r4(road_end + 10)]}}]}
    settings = {"id": 331, "name": "Render Settings", "components": [
        {"type": "NavMeshSettings", "fields": {"agentRadius": 0.25, "agentHeight": 1.25, "cellSize": 0.25}}]}
    race = [finish_arch(road_end - 10), fall_volume(road_end)] + racers(bots) + gates(gate_rows) + hud()
    if bots:
        race += track_props(count, length)
    race += obstacles(name)
    scene["objects"] = (camera_rig() + objects[:3] + [settings, walkway, level_content(count, length, rows)] + race +
                        objects[3:])
    write(path, scene)


def main():
    build_car()
    build_bot_car()
    build_dudes()
    for level in LEVELS:
        build_level(*level)


if __name__ == "__main__":
    main()
