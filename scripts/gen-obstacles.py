#!/usr/bin/env python3
"""Builds the obstacle prefabs and the obstacle test scene.

Run by hand from the repository root after changing a table, then commit the
script and what it wrote (run scripts/gen-levels.py first: the scene takes
its flow objects, camera rig and HUD from there):

    python3 scripts/gen-obstacles.py

It writes
  prefabs/obstacles/<Kind>.json  one prefab per kind of obstacle: push wall,
                                 kicker, lava, sand, boost pad, washing
                                 station, brick wall, hammers, press, piston,
                                 door set, spinner, grinder, bouncer, patrol
                                 wall, slime lane, wind
  anim/<Clip>.json, anim/<Clip>Controller.json
                                 clips whose events start the car wash's
                                 jets and the pistons and mark hammer blows
  textures/sand.png, lava.png, materials/<Kind>Surface.json
                                 the tiles of the sand and lava patches
  scenes/ObstacleTest.json       side-by-side test lanes (Lanes/<Kind>), each
                                 holding a +10 gate, its obstacles and a Start
                                 marker where the car's root rests facing down
                                 the lane; the player's car waits on the Clean
                                 lane, the only one with a finish. A scripted
                                 run moves the car with `place Car
                                 Lanes/<Kind>/Start`.

Running it twice writes the same bytes.
"""
import importlib.util
import math
import os

_here = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("gen_levels", os.path.join(_here, "gen-levels.py"))
levels = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(levels)
ref, read, write, r4, mesh_box = levels.ref, levels.read, levels.write, levels.r4, levels.mesh_box
_ui_spec = importlib.util.spec_from_file_location("gen_ui", os.path.join(_here, "gen-ui.py"))
ui = importlib.util.module_from_spec(_ui_spec)
_ui_spec.loader.exec_module(ui)

LANE_WIDTH = 10.0
LANE_SPACING = 24.0     # metres between lane centres
LANE_START = -10.0      # local z where a lane's road begins
LANE_END = 140.0
GATE_Z = 6.0            # the +10 gate just past the start
HAZARD_Z = 50.0         # where a lane's obstacle stands: a car with 10 pushers is at top speed by then
START_HEIGHT = 0.8      # the car's root above the road (its prefab's height)
KINDS = ["PushWall", "Kicker", "Lava", "Sand", "Boost", "Washing", "BrickWall", "Hammer", "Press", "Doors",
         "DeathZone", "Clean"]
DEATH_ROAD_END = 50.0   # the death-zone lane's road stops here, over its pit
FINISH_Z = 100.0        # the clean lane's finish arch
HAZARD_RED = "#E0413C"
STEEL = "#6E7680"


def trigger(size, center=(0, 0, 0)):
    return {"type": "BoxCollider", "fields": {"isTrigger": True, "size": list(size), "center": list(center)}}


def solid(size, center=(0, 0, 0), friction=None):
    f = {"size": list(size), "center": list(center)}
    if friction is not None:
        f["friction"] = friction
    return {"type": "BoxCollider", "fields": f}


def particles(oid, name, pos, colour, rate=0, burst=0, looping=False, extra=None):
    """A particle object; bursts fire each time it is played."""
    fields = {"playOnAwake": False, "looping": looping, "duration": 0.6, "startLifetime": 0.6, "startSpeed": 5,
              "startSize": 0.25, "endSize": 0.05, "startColor": colour, "rateOverTime": rate, "coneAngle": 40,
              "gravity": 6}
    if burst:
        fields["bursts"] = [{"time": 0, "count": burst}]
    fields.update(extra or {})
    return {"id": oid, "name": name, "position": list(pos), "rotation": [-90, 0, 0],
            "components": [{"type": "ParticleSystem", "id": oid + 1, "fields": fields}]}


def off_screen(oid):
    return {"type": "DisableWhenOffScreen", "id": oid}


# ---- clips that call the obstacles' methods ----------------------------------------
# A two-sided hammer swings left for 0.9 s, rebounds 0.25 s, swings right for
# 0.9 s and rebounds 0.25 s: its clip marks the two blows.
SWING_LEFT, SWING_REBOUND = 0.9, 0.25
CLIPS = {
    "HammerBlows": {"length": 2 * (SWING_LEFT + SWING_REBOUND), "loop": True, "events": [
        {"time": SWING_LEFT, "method": "HammerLeftHit"},
        {"time": 2 * SWING_LEFT + SWING_REBOUND, "method": "HammerRightHit"}]},
    # The station's jets come on as it starts; the piston starts its cycle.
    "WashingJetsOn": {"length": 0.1, "loop": False, "events": [{"time": 0, "method": "StopJets"}]},
    "PistonStart": {"length": 0.1, "loop": False, "events": [{"time": 0, "method": "Play"}]},
}


def clip_assets():
    for name, fields in CLIPS.items():
        write("anim/%s.json" % name, {"type": "AnimationClip", "fields": dict(fields, curves=[])})
        write("anim/%sController.json" % name, {"type": "AnimatorController", "fields": {
            "defaultState": name, "states": [{"name": name, "clip": {"asset": "anim/%s.json" % name}}]}})


def clip_animator(oid, name):
    """An animator on the obstacle's own object, playing one of CLIPS: its events reach the obstacle."""
    return {"type": "Animator", "id": oid, "fields": {"controller": {"asset": "anim/%sController.json" % name}}}


# ---- surfaces -------------------------------------------------------------------------
# Tiles drawn on the hazard patches, repeated over their size by a UVFitter.
def sand_tile(x, y, size=32):
    grain = ((x * 7 + y * 13) % 11 == 0) or ((x * 5 + y * 3) % 17 == 0)
    return (190, 150, 70, 255) if grain else (217, 180, 90, 255)


def lava_tile(x, y, size=32):
    c = (size - 1) / 2
    wave = math.sin((x + 3 * math.sin(y / 5)) / 3.0)
    hot = 0.5 + 0.5 * wave
    return (255, int(90 + 110 * hot), int(20 + 40 * hot), 255) if math.hypot(x - c, y - c) > 3 else (255, 230, 120, 255)


SURFACES = {"Sand": sand_tile, "Lava": lava_tile}


def surface_assets():
    for name, tile in SURFACES.items():
        ui.write_png("textures/%s.png" % name.lower(), 32, tile)
        write("materials/%sSurface.json" % name, {"type": "Material", "fields": {
            "mainTexture": "textures/%s.png" % name.lower(), "glossiness": 0.05}})


def surface(oid, name, pos, scale, kind):
    """A patch drawn with a kind's tile, one tile per 2 m whatever its size."""
    return {"id": oid, "name": name, "position": pos, "scale": scale, "components": [
        {"type": "MeshRenderer", "id": oid + 1, "fields": {
            "mesh": "Box", "material": {"asset": "materials/%sSurface.json" % kind}, "castShadows": False}},
        {"type": "UVFitter", "fields": {"renderer": ref(oid + 1), "tilingMultiplier": [0.5, 0.5]}}]}


# ---- prefabs ----------------------------------------------------------------------
def push_wall():
    """A solid block: throws a car back and twists it; a hit shakes the camera."""
    return {"id": 1, "name": "PushWall", "components": [
        solid([6, 2, 1], [0, 1, 0]),
        {"type": "PushObstacle", "id": 2},
        {"type": "FeedbackController", "id": 3, "fields": {
            "collisionParticle": ref(11), "maxShakeAmplitude": 0.8, "minShakeAmplitude": 0.15,
            "magnitudeDivision": 0.05}},
        off_screen(4)],
        "children": [mesh_box(5, "Block", [0, 1, 0], [6, 2, 1], HAZARD_RED),
                     mesh_box(6, "Stripe", [0, 1.2, -0.51], [6, 0.3, 0.02], "#F4F1EA"),
                     dict(particles(10, "Hit Sparks", [0, 1, -0.6], "#FFD25A", burst=24), active=False)]}


def kicker():
    """A bar that swats at the crowd: two dudes off per pass, the car squashed and shoved."""
    return {"id": 1, "name": "Kicker", "components": [
        trigger([LANE_WIDTH, 2, 1.5], [0, 1, 0]),
        {"type": "DamageObstacle", "id": 2, "fields": {
            "removeDudesCount": 2, "obstacleTypeType": "Kicker", "useEffect": True, "effectType": "Squash",
            "useForce": True}},
        off_screen(3)],
        "children": [mesh_box(4, "Bar", [0, 0.5, 0], [LANE_WIDTH, 0.3, 0.3], HAZARD_RED),
                     mesh_box(5, "Post L", [-LANE_WIDTH / 2, 0.6, 0], [0.4, 1.2, 0.4], STEEL),
                     mesh_box(6, "Post R", [LANE_WIDTH / 2, 0.6, 0], [0.4, 1.2, 0.4], STEEL)]}


def lava():
    """A pool across the road: a dude sinks every 0.4 s a car stays in it."""
    return {"id": 1, "name": "Lava", "components": [
        trigger([LANE_WIDTH, 2, 6], [0, 1, 0]),
        {"type": "Lava", "id": 2, "fields": {"timeBeforeDeath": 0.4, "hitEffect": "ReduceSizeFast"}},
        off_screen(3)],
        "children": [surface(20, "Pool", [0, 0.01, 0], [LANE_WIDTH, 0.02, 6], "Lava"),
                     particles(5, "Bubbles", [0, 0, 0], "#FFB03A", rate=12, looping=True,
                               extra={"playOnAwake": True, "startSpeed": 1.5, "coneAngle": 60})]}


def sand():
    """Deep sand: a car in it is slowed, and for a moment after."""
    return {"id": 1, "name": "Sand", "components": [
        trigger([LANE_WIDTH, 2, 20], [0, 1, 0]), {"type": "SandBarrier", "id": 2}, off_screen(3)],
        "children": [surface(20, "Patch", [0, 0.01, 0], [LANE_WIDTH, 0.02, 20], "Sand")]}


def boost():
    """A pad that speeds a car up past what its crowd gives."""
    return {"id": 1, "name": "Boost", "components": [
        trigger([4, 2, 4], [0, 1, 0]), {"type": "SpeedUpTrack", "id": 2}, off_screen(3)],
        "children": [mesh_box(4, "Pad", [0, 0.015, 0], [4, 0.03, 4], "#3FA9F5"),
                     mesh_box(5, "Arrow", [0, 0.03, 0.6], [1.2, 0.02, 1.6], "#F4F1EA")]}


def washing():
    """A car wash: the car is shoved aside, and 0.45 s later three dudes are washed off."""
    return {"id": 1, "name": "Washing", "components": [
        trigger([LANE_WIDTH, 4, 3], [0, 2, 0]),
        {"type": "WashingStation", "id": 2, "fields": {
            "jets": [ref(21), ref(31)], "removeAmount": 3, "washForce": [0, 0.6, 1.5]}},
        clip_animator(7, "WashingJetsOn"),
        off_screen(3)],
        "children": [mesh_box(4, "Post L", [-LANE_WIDTH / 2, 2, 0], [0.5, 4, 0.5], "#3F8FE0"),
                     mesh_box(5, "Post R", [LANE_WIDTH / 2, 2, 0], [0.5, 4, 0.5], "#3F8FE0"),
                     mesh_box(6, "Beam", [0, 4.1, 0], [LANE_WIDTH + 0.5, 0.4, 0.6], "#3F8FE0"),
                     particles(20, "Jet L", [-LANE_WIDTH / 2 + 0.4, 3.6, 0], "#9FE0FF", rate=40, looping=True,
                               extra={"coneAngle": 15, "gravity": 9}),
                     particles(30, "Jet R", [LANE_WIDTH / 2 - 0.4, 3.6, 0], "#9FE0FF", rate=40, looping=True,
                               extra={"coneAngle": 15, "gravity": 9})]}


def brick_wall():
    """A wall of loose bricks: the first car through loses most of its speed; it is spent after."""
    bricks = []
    for row in range(3):
        for col in range(6):
            x = -LANE_WIDTH / 2 + 0.85 + col * 1.66 + (0.4 if row % 2 else 0)
            bricks.append(mesh_box(10 + row * 6 + col, "Brick %d" % (row * 6 + col + 1),
                                   [r4(x), r4(0.35 + row * 0.7), 0], [1.5, 0.6, 0.6], "#B5523B"))
    return {"id": 1, "name": "BrickWall", "components": [
        trigger([LANE_WIDTH, 2.2, 1], [0, 1.1, 0]),
        {"type": "BrickWall", "id": 2, "fields": {"speedReductionFactor": 0.4, "shakeMagnitude": 0.6}},
        off_screen(3)],
        "children": bricks}


def hammer():
    """A hammer on an arm beside the road: it rests across the lane, lifts and slams down
    again. Its head knocks pushers off; each blow shakes a close camera."""
    return {"id": 1, "name": "Hammer", "components": [
        {"type": "HammerOneSideHitter", "id": 2, "fields": {
            "movingPart": ref(10), "sparks": ref(41), "shakeTrigger": ref(3),
            "getUpTime": 0.5, "upStateDelay": 1.5, "upCurve": "OutQuad",
            "getDownTime": 0.18, "downStateDelay": 0.4, "downCurve": "InQuad", "rotationAngle": [0, 0, 80]}},
        {"type": "ShakeTrigger", "id": 3, "fields": {"shakeMagnitude": 0.5, "distanceForShake": 20}},
        off_screen(4)],
        "children": [
            mesh_box(5, "Stand", [-LANE_WIDTH / 2 - 0.8, 0.75, 0], [1.2, 1.5, 1.2], STEEL),
            {"id": 10, "name": "Pivot", "position": [-LANE_WIDTH / 2 - 0.8, 1.2, 0], "children": [
                mesh_box(11, "Arm", [2.9, 0, 0], [5.8, 0.35, 0.35], STEEL),
                {"id": 12, "name": "Head", "position": [5.8, -0.2, 0], "components": [
                    trigger([2.4, 2.0, 2.4]),
                    {"type": "DamageObstacle", "id": 13, "fields": {
                        "removeDudesCount": 3, "obstacleTypeType": "Kicker", "useEffect": True,
                        "effectType": "SquashEasy"}}],
                 "children": [mesh_box(14, "Block", [0, 0, 0], [2.2, 1.6, 2.2], HAZARD_RED)]}]},
            particles(40, "Sparks", [0, 0.2, 0], "#FFD25A", burst=30)]}


def hammer_two_sides():
    """A pendulum hammer over the lane, swinging from side to side with a rebound at each end.
    Its clip marks the blows: dust rises where the ball lands, and a close camera shakes."""
    return {"id": 1, "name": "HammerTwoSides", "components": [
        {"type": "HammerTwoSidesHitter", "id": 2, "fields": {
            "movingPart": ref(10), "curve": {"keys": [[0, 0], [1, 1]]}, "getLeftSideTime": SWING_LEFT,
            "leftStateDelay": SWING_REBOUND, "getRightSideTime": SWING_LEFT, "rightStateDelay": SWING_REBOUND,
            "rotationAngle": [0, 0, 100], "bounceCurve": {"keys": [[0, 0], [1, 1]]}, "bounseAngle": [0, 0, 8]}},
        {"type": "HammerAnimationEvents", "id": 5},
        clip_animator(6, "HammerBlows"),
        {"type": "HammerParticleTrigger", "id": 7, "fields": {
            "animationEvents": ref(5), "leftHitParticles": ref(41), "rightHitParticles": ref(51)}},
        {"type": "ShakeTrigger", "id": 3, "fields": {"shakeMagnitude": 0.4, "distanceForShake": 20,
                                                     "animationEvents": ref(5)}},
        off_screen(4)],
        "children": [
            mesh_box(8, "Beam", [0, 7.2, 0], [LANE_WIDTH + 1, 0.4, 0.5], STEEL),
            {"id": 10, "name": "Pivot", "position": [0, 7, 0], "rotation": [0, 0, -50], "children": [
                mesh_box(11, "Rod", [0, -3, 0], [0.3, 6, 0.3], STEEL),
                {"id": 12, "name": "Head", "position": [0, -6, 0], "components": [
                    trigger([1.8, 1.8, 1.8]),
                    {"type": "DamageObstacle", "id": 13, "fields": {"removeDudesCount": 2, "useForce": True}}],
                 "children": [mesh_box(14, "Ball", [0, 0, 0], [1.8, 1.8, 1.8], HAZARD_RED)]}]},
            particles(40, "Left Dust", [-4, 0.2, 0], "#C8C0B0", burst=20),
            particles(50, "Right Dust", [4, 0.2, 0], "#C8C0B0", burst=20)]}


def press():
    """An overhead press: it drops onto the road, waits, and lifts back up."""
    return {"id": 1, "name": "Press", "components": [
        {"type": "OverheadAnimation", "id": 2, "fields": {
            "movingPart": ref(10), "sparks": ref(41), "getUpTime": 0.2, "upStateDelay": 0.5, "upCurve": "InQuad",
            "getDownTime": 0.6, "downStateDelay": 1.4, "downCurve": "OutQuad", "shakeTrigger": ref(3),
            "movePoint": [0, -3.2, 0]}},
        {"type": "ShakeTrigger", "id": 3, "fields": {"shakeMagnitude": 0.6, "distanceForShake": 20}},
        off_screen(4)],
        "children": [
            mesh_box(5, "Post L", [-LANE_WIDTH / 2 - 0.3, 2.75, 0], [0.5, 5.5, 0.5], STEEL),
            mesh_box(6, "Post R", [LANE_WIDTH / 2 + 0.3, 2.75, 0], [0.5, 5.5, 0.5], STEEL),
            mesh_box(7, "Top", [0, 5.7, 0], [LANE_WIDTH + 1.1, 0.4, 1.2], STEEL),
            {"id": 10, "name": "Head", "position": [0, 4.5, 0], "components": [
                trigger([LANE_WIDTH - 0.4, 1.2, 3]),
                {"type": "DamageObstacle", "id": 11, "fields": {
                    "removeDudesCount": 3, "obstacleTypeType": "Kicker", "useEffect": True, "effectType": "Squash"}}],
             "children": [mesh_box(12, "Plate", [0, 0, 0], [LANE_WIDTH - 0.4, 1, 3], HAZARD_RED)]},
            particles(40, "Sparks", [0, 0.2, 0], "#FFD25A", burst=30)]}


def piston():
    """A block rising out of the road and sinking back, on its own timetable."""
    return {"id": 1, "name": "Piston", "components": [
        {"type": "MoveUpDown", "id": 2, "fields": {
            "height": 1.6, "speed": 1.2, "shift": 0, "delayInPeriod": 1.5}},
        clip_animator(5, "PistonStart"),
        solid([2, 1.2, 2], [0, -0.6, 0]),
        off_screen(3)],
        "children": [mesh_box(4, "Block", [0, -0.6, 0], [2, 1.2, 2], "#8A5BD6")]}


def door(oid, name, x, width):
    """A door of two loose panels: a racer's car bursts it open unless it is a fake."""
    pieces = []
    for i, dx in enumerate((-width / 4, width / 4)):
        pid = oid + 2 + 3 * i
        size = [r4(width / 2 - 0.05), 3, 0.25]
        pieces.append({"id": pid, "name": "Panel %d" % (i + 1), "position": [r4(dx), 1.5, 0], "components": [
            {"type": "BoxCollider", "fields": {"size": size}},
            {"type": "RigidBody", "id": pid + 1, "fields": {"mass": 30, "isKinematic": True}}],
            "children": [mesh_box(pid + 2, "Look", [0, 0, 0], size, "#C98A4B")]})
    return {"id": oid, "name": name, "position": [r4(x), 0, 0], "components": [
        solid([width, 3, 0.3], [0, 1.5, 0]),
        {"type": "Door", "id": oid + 1, "fields": {"rigidbodies": [ref(p["id"] + 1) for p in pieces]}}],
        "children": pieces}


def door_set():
    """Three doors across the road; `countFakeDoors` of them, picked at random, never open."""
    width = LANE_WIDTH / 3
    doors = [door(10 + 20 * i, "Door %d" % (i + 1), -LANE_WIDTH / 3 + i * width, width) for i in range(3)]
    return {"id": 1, "name": "Doors", "components": [
        {"type": "DoorSet", "id": 2, "fields": {
            "doors": [ref(d["id"] + 1) for d in doors], "countFakeDoors": 1}},
        off_screen(3)],
        "children": doors + [mesh_box(80, "Lintel", [0, 3.2, 0], [LANE_WIDTH, 0.4, 0.4], STEEL)]}


def spinner():
    """A turnstile bar that spins about its post and throws cars back."""
    return {"id": 1, "name": "Spinner", "components": [off_screen(2)], "children": [
        mesh_box(3, "Post", [0, 0.6, 0], [0.5, 1.2, 0.5], STEEL),
        {"id": 10, "name": "Bar", "position": [0, 0.6, 0], "components": [
            {"type": "Rotate", "id": 11, "fields": {"rotationVector": [0, 90, 0]}},
            solid([5, 0.5, 0.5]), {"type": "PushObstacle", "id": 12}],
         "children": [mesh_box(13, "Look", [0, 0, 0], [5, 0.5, 0.5], HAZARD_RED)]}]}


def grinder():
    """A rolling drum across the road that grinds dudes off."""
    return {"id": 1, "name": "Grinder", "components": [
        {"type": "RollingGrinderRotator", "id": 2, "fields": {"rorataionSpeed": 240}},
        trigger([1.6, 1.6, 1.6]),
        {"type": "DamageObstacle", "id": 3, "fields": {"removeDudesCount": 1}},
        off_screen(4)],
        "rotation": [0, 90, 0],
        "children": [{"id": 5, "name": "Drum", "rotation": [0, 0, 90], "scale": [1.6, 0.8, 1.6], "components": [
            {"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "color": STEEL, "castShadows": False}}]}]}


def bouncer():
    """A roadside prop that bounces to catch the eye."""
    return {"id": 1, "name": "Bouncer", "components": [
        {"type": "Bouncer", "id": 2, "fields": {
            "punch": [1.25, 0.8, 1.25], "durationFirstScale": 0.25, "durationSecondScale": 0.35, "ease": "OutQuad",
            "chillTime": 0.6}}],
        "children": [{"id": 3, "name": "Ball", "position": [0, 0.6, 0], "scale": [1.2, 1.2, 1.2], "components": [
            {"type": "MeshRenderer", "fields": {"mesh": "Sphere", "color": "#F0C030", "castShadows": False}}]}]}


def patrol_wall():
    """A push wall sliding from side to side across the road."""
    wall = push_wall()
    wall["name"] = "PatrolWall"
    wall["components"].insert(0, {"type": "PatrolObject", "id": 7, "fields": {
        "pathLength": 5, "patrolSpeed": 2.5, "rotate": False}})
    return wall


def slime_lane():
    """A slime strip: drawn, no effect on cars yet."""
    return {"id": 1, "name": "SlimeLane", "components": [
        trigger([3, 1, 12], [0, 0.5, 0]),
        {"type": "SlimeLane", "id": 2}],
        "children": [mesh_box(3, "Strip", [0, 0.012, 0], [3, 0.02, 12], "#7BD64B")]}


def wind():
    """Speed lines in front of the camera while the player's car is fast."""
    return {"id": 1, "name": "Wind", "components": [
        {"type": "WindBehaviour", "id": 2, "fields": {
            "wind": ref(11), "KPH": 3}}],
        "children": [particles(10, "Streaks", [0, 2, 8], "#FFFFFF", rate=30, looping=True,
                               extra={"startSpeed": 14, "coneAngle": 10, "gravity": 0, "startSize": 0.08,
                                      "endSize": 0.02})]}


PREFABS = {
    "PushWall": push_wall, "Kicker": kicker, "Lava": lava, "Sand": sand, "Boost": boost, "Washing": washing,
    "BrickWall": brick_wall, "Hammer": hammer, "HammerTwoSides": hammer_two_sides, "Press": press,
    "Piston": piston, "Doors": door_set, "Spinner": spinner, "Grinder": grinder, "Bouncer": bouncer,
    "PatrolWall": patrol_wall, "SlimeLane": slime_lane, "Wind": wind,
}


def prefab(kind):
    return "prefabs/obstacles/%s.json" % kind


# ---- the test scene ---------------------------------------------------------------
def off_screen_id(kind):
    """The id of the prefab's DisableWhenOffScreen, if it has one."""
    for c in PREFABS[kind]()["components"]:
        if c["type"] == "DisableWhenOffScreen":
            return c["id"]
    return None


def lane_hazards(kind, base):
    """What stands in a lane, in lane-local metres. Ids from `base` up.

    The lanes lie side by side, so from the lane the camera starts on the
    others' obstacles are out of view, and a hazard that switches itself off
    once the camera has left it behind would be gone before the car is placed
    in its lane: here that switch stays off."""
    def at(n, kind_, z, x=0.0, over=None):
        over = list(over or [])
        oid = off_screen_id(kind_)
        if oid is not None:
            over.append({"target": oid, "enabled": False})
        return {"id": base + n, "prefab": prefab(kind_), "name": kind_ if n == 0 else "%s %d" % (kind_, n + 1),
                "position": [r4(x), 0, r4(z)], "overrides": over}
    if kind == "PushWall":
        return [at(0, "PushWall", HAZARD_Z)]
    if kind == "Kicker":
        return [at(0, "Kicker", HAZARD_Z)]
    if kind == "Lava":
        return [at(0, "Lava", HAZARD_Z + 3)]
    if kind == "Sand":
        return [at(0, "Sand", HAZARD_Z + 10)]
    if kind == "Boost":
        return [at(0, "Boost", HAZARD_Z)]
    if kind == "Washing":
        return [at(0, "Washing", HAZARD_Z)]
    if kind == "BrickWall":
        return [at(0, "BrickWall", HAZARD_Z)]
    if kind == "Hammer":
        return [at(0, "Hammer", HAZARD_Z), at(1, "HammerTwoSides", HAZARD_Z + 25)]
    if kind == "Press":
        return [at(0, "Press", HAZARD_Z), at(1, "Piston", HAZARD_Z + 30, 3.0)]
    if kind == "Doors":
        # Every door of the first set opens; every door of the second is a fake.
        return [at(0, "Doors", HAZARD_Z - 5, over=[{"target": 2, "fields": {"countFakeDoors": 0}}]),
                at(1, "Doors", HAZARD_Z + 25, over=[{"target": 2, "fields": {"countFakeDoors": 3}}])]
    return []


def lane(i, kind):
    """One lane: road, barriers, start marker, +10 gate and its hazards."""
    oid = 2000 + 100 * i
    half = LANE_WIDTH / 2
    end = DEATH_ROAD_END if kind == "DeathZone" else LANE_END
    length = end - LANE_START
    mid = (end + LANE_START) / 2
    shade = "#9AA0A8" if i % 2 == 0 else "#A4AAB2"
    road = {"id": oid + 1, "name": "Road", "position": [0, -0.5, r4(mid)], "scale": [LANE_WIDTH, 1, r4(length)],
            "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
                           {"type": "MeshRenderer", "fields": {"mesh": "Box", "color": shade, "castShadows": False}}]}
    barrier = lambda n, name, x: {"id": oid + n, "name": name, "position": [x, 0.35, r4(mid)],
                                  "scale": [0.5, 1.1, r4(length)], "components": [
        {"type": "BoxCollider", "fields": {"size": [1, 1, 1], "friction": 0}},
        {"type": "MeshRenderer", "fields": {"mesh": "Box", "color": "#E8413C" if i % 2 == 0 else "#F4F1EA",
                                            "castShadows": False}}]}
    gate_id = oid + 10
    gate = {"id": gate_id, "name": "Gate", "position": [0, 0, GATE_Z], "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [LANE_WIDTH, 3, 0.6], "center": [0, 1.5, 0]}},
        {"type": "MultiplierGate", "fields": {"gateText": ref(gate_id + 3), "gateType": "Add", "actionValue": 10,
                                              "actionChars": levels.GATE_SIGNS}}],
        "children": [mesh_box(gate_id + 1, "Frame", [0, 2.9, 0], [LANE_WIDTH, 0.35, 0.25], "#3FBF5A"),
                     {"id": gate_id + 2, "name": "Label", "position": [0, 3.8, 0], "components": [
                         {"type": "TextMesh", "id": gate_id + 3, "fields": {"characterSize": 1.1,
                                                                           "faceCamera": False}}]}]}
    sign = {"id": oid + 20, "name": "Sign", "position": [-half - 1.5, 2.5, 2], "components": [
        {"type": "TextMesh", "fields": {"text": kind, "characterSize": 0.6, "faceCamera": False}}]}
    start = {"id": oid + 5, "name": "Start", "position": [0, START_HEIGHT, 0]}
    children = [start, road, barrier(2, "Barrier L", -half - 0.25), barrier(3, "Barrier R", half + 0.25), gate,
                sign] + lane_hazards(kind, oid + 50)
    if kind == "DeathZone":
        children.append({"id": oid + 30, "name": "Pit", "position": [0, -6, r4(DEATH_ROAD_END + 30)], "components": [
            trigger([LANE_WIDTH + 6, 6, 60]), {"type": "DeathZone", "id": oid + 31}]})
    if kind == "Clean":
        arch = levels.finish_arch(FINISH_Z)
        children.append(arch)
    return {"id": oid, "name": kind, "position": [r4(LANE_SPACING * i), 0, 0], "children": children}


def build_scene():
    scene = read("scenes/RaceWinTest.json")
    keep = {"Sun", "Start", "Car", "Player Input", "Progress", "GameManager", "GameStates", "LevelManager",
            "Analytics", "UI", "[UI]", "Render Settings", "Camera Rig", "Lighting", "HUD", "Coin Effects", "Coins"}
    objects = {o["name"]: o for o in scene["objects"] if o["name"] in keep}
    lanes = [lane(i, k) for i, k in enumerate(KINDS)]
    clean_x = LANE_SPACING * KINDS.index("Clean")
    brick_x = LANE_SPACING * KINDS.index("BrickWall")
    width = LANE_SPACING * (len(KINDS) - 1)
    objects["Car"]["position"] = [clean_x, START_HEIGHT, 0]
    # The progress bar runs from the clean lane's start to its finish.
    objects["Start"] = {"id": 10, "name": "Start", "position": [clean_x, 0, 0]}
    for c in objects["Progress"]["components"]:
        if c["type"] == "ProgressModule":
            c["fields"]["finish"] = ref(11)
    # A bot that drives straight on down the brick-wall lane ahead of anyone placed there.
    bot = levels.racers([(brick_x, 30.0, "#F0C030", "Yellow",
                          {"teleporter": {"activateDistance": 100000}, "minSpeed": 14, "speedPerDude": 0})])
    grass = {"id": 4, "name": "Grass", "position": [r4(width / 2), -0.52, 60], "scale": [r4(width + 60), 1, 260],
             "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane", "color": "#7CB86A",
                                                                "castShadows": False}}]}
    # Everything that leaves its lane is caught well below the roads.
    fall = {"id": 1010, "name": "Fall Volume", "position": [r4(width / 2), -20, 60], "components": [
        trigger([r4(width + 200), 8, 400]), {"type": "DeathZone"}]}
    walkway = {"id": 330, "name": "Walkway", "position": [r4(width / 2), 0, r4((LANE_END + LANE_START) / 2)],
               "components": [{"type": "NavMeshSurface", "fields": {
                   "shape": "Plane", "size": [r4(width + LANE_WIDTH), 0, r4(LANE_END - LANE_START)]}}]}
    props = {"id": 1900, "name": "Props", "position": [r4(-LANE_SPACING), 0, 0], "children": [
        {"id": 1901, "prefab": prefab("Spinner"), "name": "Spinner", "position": [0, 0, 20]},
        {"id": 1902, "prefab": prefab("Grinder"), "name": "Grinder", "position": [0, 0.8, 30]},
        {"id": 1903, "prefab": prefab("Bouncer"), "name": "Bouncer", "position": [0, 0, 40]},
        {"id": 1904, "prefab": prefab("PatrolWall"), "name": "PatrolWall", "position": [0, 0, 50]},
        {"id": 1905, "prefab": prefab("SlimeLane"), "name": "SlimeLane", "position": [0, 0, 60]},
        {"id": 1906, "prefab": prefab("Wind"), "name": "Wind", "position": [0, 0, 0]},
        {"id": 1907, "name": "Pad", "position": [0, -0.5, 40], "scale": [LANE_WIDTH, 1, 80], "components": [
            {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
            {"type": "MeshRenderer", "fields": {"mesh": "Box", "color": "#9AA0A8", "castShadows": False}}]}]}
    order = ["Camera Rig", "Lighting", "Sun", "Render Settings"]
    out = [objects[n] for n in order if n in objects]
    out += [grass, walkway, fall, {"id": 1999, "name": "Lanes", "children": lanes}, props]
    out += bot
    out += [objects[n] for n in ("HUD", "Coin Effects", "Coins", "Start", "Car", "Player Input", "Progress",
                                 "GameManager", "GameStates", "LevelManager", "Analytics", "UI", "[UI]")
            if n in objects]
    scene["objects"] = out
    write("scenes/ObstacleTest.json", scene)


def main():
    clip_assets()
    surface_assets()
    for kind, build in PREFABS.items():
        write(prefab(kind), {"root": build()})
    build_scene()


if __name__ == "__main__":
    main()
