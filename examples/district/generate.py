#!/usr/bin/env python3
"""Writes network.json of the example district.

The district is laid out below as junctions, roads and their lane layouts;
this script works out the geometry that a hand-written file would have to
repeat for every lane and movement (lane skeletons beside the carriageway,
stop and start lines, the curves of the turning movements, crosswalks
across every arm) and writes it as a network file. The controller files in
config/ and evening-state.json are written by hand.

Run it from anywhere; it writes network.json next to itself:

    python3 examples/district/generate.py

The output depends on nothing but this file, so running it again gives the
same bytes. With --check it writes nothing and fails, naming the first line
that differs, when network.json is not what it makes; the test suite runs
that check.
"""

import json
import math
import os
import sys

# ---------------------------------------------------------------------------
# The district: junctions, roads and traffic.
# Coordinates in metres, x east, y north.

# Signalised junctions: key -> (id, name, position, traffic-light id).
JUNCTIONS = {
    "J1": (1, "Harbour Avenue / Mill Street", (0.0, 0.0), 1),
    "J2": (2, "Harbour Avenue / Station Road", (250.0, 0.0), 2),
    "J3": (3, "Park Lane / Mill Street", (0.0, -220.0), 3),
    "J4": (4, "Park Lane / Station Road", (250.0, -220.0), 4),
    "J5": (5, "Station Road / North Street", (250.0, 200.0), 5),
}

# Where the district's roads leave the map: key -> (id, name, position).
ENDS = {
    "HW": (11, "Harbour Avenue west", (-250.0, 0.0)),
    "HE": (12, "Harbour Avenue east", (500.0, 0.0)),
    "MN": (13, "Mill Street north", (0.0, 200.0)),
    "MS": (14, "Mill Street south", (0.0, -400.0)),
    "PW": (15, "Park Lane west", (-250.0, -220.0)),
    "PE": (16, "Park Lane east", (500.0, -220.0)),
    "SS": (17, "Station Road south", (250.0, -400.0)),
    "SN": (18, "Station Road north", (250.0, 380.0)),
    "NE": (19, "North Street east", (470.0, 250.0)),
}

# Lanes of one direction of a road, right to left: (role, width, extra).
# Roles say which movements a lane makes at the junction it runs into:
#   rt   straight ahead and right      t    straight ahead
#   tl   straight ahead and left       l    left only
#   lp   left only, a 60 m pocket      all  every movement (one-lane approach)
#   tram tram only, straight on to the next tram lane
#   park parking strip, closed to through traffic
#   out  a lane that leaves the district (no movements)
# `extra` holds further lane members ("lane_group").
HARBOUR_IN = [("rt", 3.25, {}), ("t", 3.25, {}), ("lp", 3.0, {}), ("tram", 3.0, {})]
HARBOUR_OUT = [("out", 3.25, {}), ("out", 3.25, {}), ("tram", 3.0, {})]
PARK_IN = [("rt", 3.25, {"lane_group": 1}), ("l", 3.0, {"lane_group": 1})]
PARK_OUT = [("out", 3.25, {}), ("out", 3.25, {})]
STREET_IN = [("rt", 3.25, {}), ("tl", 3.0, {})]
STREET_IN_PARKING = [("park", 2.5, {}), ("rt", 3.25, {}), ("tl", 3.0, {})]
STREET_OUT = [("out", 3.25, {}), ("out", 3.0, {})]
MINOR_IN = [("all", 3.5, {})]
MINOR_OUT = [("out", 3.5, {})]

# Roads, each one way per entry: (edge id, from, to, road name, lanes, slope,
# bends of the centre line between the two ends).
ROADS = [
    # Harbour Avenue, with the tram in the middle.
    (101, "HW", "J1", "Harbour Avenue", HARBOUR_IN, 0, []),
    (102, "J1", "HW", "Harbour Avenue", HARBOUR_OUT, 0, []),
    (103, "J1", "J2", "Harbour Avenue", HARBOUR_IN, 0, []),
    (104, "J2", "J1", "Harbour Avenue", HARBOUR_IN, 0, []),
    (105, "J2", "HE", "Harbour Avenue", HARBOUR_OUT, 0, []),
    (106, "HE", "J2", "Harbour Avenue", HARBOUR_IN, 0, []),
    # Park Lane.
    (111, "PW", "J3", "Park Lane", PARK_IN, 0, []),
    (112, "J3", "PW", "Park Lane", PARK_OUT, 0, []),
    (113, "J3", "J4", "Park Lane", PARK_IN, 0, []),
    (114, "J4", "J3", "Park Lane", PARK_IN, 0, []),
    (115, "J4", "PE", "Park Lane", PARK_OUT, 0, []),
    (116, "PE", "J4", "Park Lane", PARK_IN, 0, []),
    # Mill Street, climbing towards the north.
    (121, "MN", "J1", "Mill Street", STREET_IN, -3, []),
    (122, "J1", "MN", "Mill Street", STREET_OUT, 3, []),
    (123, "J1", "J3", "Mill Street", STREET_IN, 0, []),
    (124, "J3", "J1", "Mill Street", STREET_IN, 0, []),
    (125, "J3", "MS", "Mill Street", STREET_OUT, 0, []),
    (126, "MS", "J3", "Mill Street", STREET_IN, 0, []),
    # Station Road, with a parking strip northbound between Park Lane and
    # Harbour Avenue.
    (131, "SS", "J4", "Station Road", STREET_IN, 0, []),
    (132, "J4", "SS", "Station Road", STREET_OUT, 0, []),
    (133, "J4", "J2", "Station Road", STREET_IN_PARKING, 0, []),
    (134, "J2", "J4", "Station Road", STREET_IN, 0, []),
    (135, "J2", "J5", "Station Road", STREET_IN, 0, []),
    (136, "J5", "J2", "Station Road", STREET_IN, 0, []),
    (137, "J5", "SN", "Station Road", STREET_OUT, 0, []),
    (138, "SN", "J5", "Station Road", STREET_IN, 0, []),
    # North Street bends away to the north-east.
    (141, "J5", "NE", "North Street", MINOR_OUT, 0, [(360.0, 205.0)]),
    (142, "NE", "J5", "North Street", MINOR_IN, 0, [(360.0, 205.0)]),
]

# Tram stops on the tram lane of an edge: (stop id, edge, name, distance
# from the lane's start, dwell time, deviation).
STOPS = [
    (501, 101, "Harbour West", 90.0, 25, 10),
    (502, 103, "Market Hall", 120.0, 30, 15),
    (503, 104, "Market Hall", 100.0, 30, 15),
    (504, 106, "Harbour East", 110.0, 20, 10),
]

# Tram lines running along Harbour Avenue: (route id, name, number,
# interval in seconds, speed in km/h; 0 for the speed of each edge).
TRAM_LINES = [
    (601, "Tram 4", 4, 600, 30),
    (602, "Tram 7", 7, 900, 0),
]
TRAM_EDGES = [101, 102, 103, 104, 105, 106]

# The morning traffic: flows entering the district and the share of the
# movements that the counts gave.
INPUT_FLOWS = [
    (101, 900), (106, 850), (111, 500), (116, 450),
    (121, 300), (126, 250), (131, 350), (138, 300), (142, 200),
]
TURN_PERCENTAGES = [
    (101, 122, 15), (101, 103, 70), (101, 123, 15),
    (106, 104, 75), (106, 134, 10), (106, 135, 15),
    (126, 124, 60), (126, 113, 25), (126, 112, 15),
]
DEFAULT_TURN_PERCENTAGE = [0, 12, 68, 20]

# Stop lines stand clear of the road that crosses the arm, with room for the
# crosswalk in front of them; roads at the map's edge begin right at their
# end point.
CROSSWALK_CLEARANCE = 2.0
STOPLINE_CLEARANCE = 5.5
POCKET_LENGTH = 60.0

# Signal group numbers, by the compass direction of the arm that a movement
# comes from: through and right, dedicated left lanes, trams; and the
# crosswalk across each arm.
SG_THROUGH = {"W": 1, "E": 2, "N": 5, "S": 6}
SG_LEFT = {"W": 3, "E": 4, "N": 9, "S": 10}
SG_TRAM = {"W": 7, "E": 8}
SG_CROSSWALK = {"N": 11, "S": 12, "W": 13, "E": 14}

# ---------------------------------------------------------------------------
# Plane geometry.


def add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def scale(a, f):
    return (a[0] * f, a[1] * f)


def length(a):
    return math.hypot(a[0], a[1])


def unit(a):
    n = length(a)
    return (a[0] / n, a[1] / n)


def right_of(u):
    """The unit normal on the right-hand side of direction u (y up)."""
    return (u[1], -u[0])


def cross(a, b):
    return a[0] * b[1] - a[1] * b[0]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1]


def offset_polyline(points, distance):
    """The polyline moved `distance` to its right, with mitred corners."""
    result = []
    for i, p in enumerate(points):
        normals = []
        if i > 0:
            normals.append(right_of(unit(sub(p, points[i - 1]))))
        if i + 1 < len(points):
            normals.append(right_of(unit(sub(points[i + 1], p))))
        n = unit((sum(v[0] for v in normals), sum(v[1] for v in normals)))
        cos_half = dot(n, normals[0])
        result.append(add(p, scale(n, distance / cos_half)))
    return result


def last_stretch(points, stretch):
    """The last `stretch` metres of a polyline."""
    remaining = stretch
    result = [points[-1]]
    for i in range(len(points) - 1, 0, -1):
        a, b = points[i - 1], points[i]
        seg = length(sub(b, a))
        if seg >= remaining:
            result.append(add(b, scale(unit(sub(a, b)), remaining)))
            break
        result.append(a)
        remaining -= seg
    return list(reversed(result))


def line_intersection(p, u, q, v):
    """Where the line through p along u meets the line through q along v."""
    denominator = cross(u, v)
    if abs(denominator) < 1e-9:
        return None
    t = cross(sub(q, p), v) / denominator
    return add(p, scale(u, t))


def clean(value):
    """Whole numbers as integers, so the file reads 14 rather than 14.0."""
    if isinstance(value, float) and value == int(value):
        return int(value)
    return value


def clean_points(points):
    return [[clean(round(c, 2)) for c in p] for p in points]


# ---------------------------------------------------------------------------
# Building the network.


def position(key):
    if key in JUNCTIONS:
        return JUNCTIONS[key][2]
    return ENDS[key][2]


def node_id(key):
    if key in JUNCTIONS:
        return JUNCTIONS[key][0]
    return ENDS[key][0]


def compass(vector):
    """W, E, N or S for the direction of an arm."""
    if abs(vector[0]) >= abs(vector[1]):
        return "E" if vector[0] > 0 else "W"
    return "N" if vector[1] > 0 else "S"


def arm(junction, other):
    return compass(sub(position(other), position(junction)))


def neighbours(junction):
    result = []
    for (_, start, end, _, _, _, _) in ROADS:
        for (here, there) in ((start, end), (end, start)):
            if here == junction and there not in result:
                result.append(there)
    return result


def arm_width(junction, other):
    """The widest carriageway of the road between the two."""
    return max(sum(w for (_, w, _) in layout)
               for (_, start, end, _, layout, _, _) in ROADS
               if {start, end} == {junction, other})


def cross_width(junction, other):
    """The widest carriageway of the arms across the arm towards `other`."""
    axis = arm(junction, other) in "WE"
    widths = [arm_width(junction, k) for k in neighbours(junction)
              if (arm(junction, k) in "WE") != axis]
    return max(widths) if widths else 6.0


def stopline_setback(junction, other):
    return cross_width(junction, other) + STOPLINE_CLEARANCE


def crosswalk_setback(junction, other):
    return cross_width(junction, other) + CROSSWALK_CLEARANCE


class Edge:
    def __init__(self, road):
        (self.id, self.start, self.end, self.name, layout, self.slope, bends) = road
        self.layout = layout
        start = position(self.start)
        end = position(self.end)
        centre = [start] + list(bends) + [end]
        first = unit(sub(centre[1], centre[0]))
        last = unit(sub(centre[-1], centre[-2]))
        if self.start in JUNCTIONS:
            centre[0] = add(start, scale(first, stopline_setback(self.start, self.end)))
        if self.end in JUNCTIONS:
            centre[-1] = sub(end, scale(last, stopline_setback(self.end, self.start)))
        self.centre = centre
        self.first_direction = first
        self.last_direction = last
        widths = [w for (_, w, _) in layout]
        self.width = sum(widths)
        self.lanes = []
        for index, (role, width, extra) in enumerate(layout):
            outward = sum(widths[index + 1:]) + width / 2.0
            skeleton = offset_polyline(centre, outward)
            if role == "lp":
                skeleton = last_stretch(skeleton, POCKET_LENGTH)
            lane_id = self.id * 10 + index + 1
            self.lanes.append({
                "id": lane_id,
                "role": role,
                "width": width,
                "extra": extra,
                "skeleton": skeleton,
                "start_line": lane_id * 10 + 1,
                "stop_line": lane_id * 10 + 2,
            })
        self.skeleton = offset_polyline(centre, self.width / 2.0)

    def driving_lanes(self):
        """Lanes that traffic leaving a junction may enter, right to left."""
        return [lane for lane in self.lanes if lane["role"] not in ("tram", "park", "lp")]

    def tram_lane(self):
        for lane in self.lanes:
            if lane["role"] == "tram":
                return lane
        return None

    def to_json(self):
        lanes = []
        for lane in self.lanes:
            role = lane["role"]
            if role == "tram":
                vehicles = ["tram"]
                speed = 40
            elif role == "park":
                vehicles = ["closed"]
                speed = 20
            elif role in ("l", "lp", "tl", "t"):
                vehicles = ["car", "motorcycle", "taxi"]
                speed = 50
            else:
                vehicles = ["car", "bus", "truck", "motorcycle", "taxi", "emergency", "delivery"]
                speed = 50
            entry = {
                "id": lane["id"],
                "width": lane["width"],
                "vehicles": vehicles,
                "speed": speed,
                "skeleton": clean_points(lane["skeleton"]),
                "startLine": {"id": lane["start_line"]},
                "stopLine": {"id": lane["stop_line"]},
            }
            stops = [s for s in STOPS if s[1] == self.id]
            if stops and role == "tram":
                entry["stops"] = [
                    {"id": sid, "name": name, "distance": clean(distance),
                     "timeStop": dwell, "tramDeviation": deviation}
                    for (sid, _, name, distance, dwell, deviation) in stops
                ]
            entry.update(lane["extra"])
            lanes.append(entry)
        result = {
            "id": self.id,
            "name": self.name,
            "start": node_id(self.start),
            "end": node_id(self.end),
            "skeleton": clean_points(self.skeleton),
        }
        if self.slope:
            result["slope"] = self.slope
        if self.id in TRAM_EDGES:
            result["routes"] = [line[0] for line in TRAM_LINES]
        result["lanes"] = lanes
        return result


def movement(incoming, outgoing):
    """straight, left or right for the way from one edge into the next."""
    u = incoming.last_direction
    v = outgoing.first_direction
    if dot(u, v) > 0.7:
        return "straight"
    return "left" if cross(u, v) > 0 else "right"


def lane_movements(role):
    return {
        "rt": ["straight", "right"],
        "t": ["straight"],
        "tl": ["straight", "left"],
        "l": ["left"],
        "lp": ["left"],
        "all": ["straight", "left", "right"],
        "tram": ["straight"],
    }.get(role, [])


def connection_skeleton(p0, u, p1, v, turn):
    """A straight line, or a curve that leaves along u and arrives along v."""
    if turn == "straight":
        return [p0, p1], 0.0
    corner = line_intersection(p0, u, p1, v)
    if corner is None:
        return [p0, p1], 0.0
    points = []
    for step in range(5):
        t = step / 4.0
        a = scale(p0, (1 - t) * (1 - t))
        b = scale(corner, 2 * t * (1 - t))
        c = scale(p1, t * t)
        points.append(add(add(a, b), c))
    radius = min(length(sub(corner, p0)), length(sub(corner, p1)))
    return points, round(radius * 2) / 2.0


class Junction:
    def __init__(self, key, edges):
        (self.id, self.name, self.position, self.tl_id) = JUNCTIONS[key]
        self.key = key
        self.incoming = [e for e in edges if e.end == key]
        self.outgoing = [e for e in edges if e.start == key]
        self.connections = []
        self.groups = {}
        self.crosswalks = []

    def arm(self, other):
        return arm(self.key, other)

    def build_connections(self, first_id):
        cid = first_id
        for incoming in self.incoming:
            origin = self.arm(incoming.start)
            exits = {}
            for outgoing in self.outgoing:
                if outgoing.end == incoming.start:
                    continue  # no U-turns in the district
                exits[movement(incoming, outgoing)] = outgoing
            straight_lanes = [l for l in incoming.lanes if "straight" in lane_movements(l["role"])
                              and l["role"] != "tram"]
            for lane in incoming.lanes:
                for turn in lane_movements(lane["role"]):
                    outgoing = exits.get(turn)
                    if outgoing is None:
                        continue
                    if lane["role"] == "tram":
                        target = outgoing.tram_lane()
                        if target is None:
                            continue
                        group = SG_TRAM[origin]
                        speed = 30
                    else:
                        driving = outgoing.driving_lanes()
                        if turn == "right":
                            target = driving[0]
                        elif turn == "left":
                            target = driving[-1]
                        else:
                            index = min(straight_lanes.index(lane), len(driving) - 1)
                            target = driving[index]
                        if lane["role"] in ("l", "lp"):
                            group = SG_LEFT[origin]
                        else:
                            group = SG_THROUGH[origin]
                        speed = {"straight": 50, "left": 30, "right": 20}[turn]
                    p0 = lane["skeleton"][-1]
                    p1 = target["skeleton"][0]
                    skeleton, radius = connection_skeleton(
                        p0, incoming.last_direction, p1, outgoing.first_direction, turn)
                    entry = {
                        "id": cid,
                        "from": lane["stop_line"],
                        "to": target["start_line"],
                        "direction": turn,
                    }
                    if radius:
                        entry["turnRadius"] = clean(radius)
                    entry["speed"] = speed
                    entry["skeleton"] = clean_points(skeleton)
                    self.connections.append(entry)
                    self.groups.setdefault(group, {"connections": [], "crossWalks": []})
                    self.groups[group]["connections"].append(cid)
                    cid += 1

    def build_crosswalks(self, first_id):
        wid = first_id
        arms = {}
        for edge in self.incoming + self.outgoing:
            other = edge.start if edge.end == self.key else edge.end
            arms.setdefault(other, []).append(edge)
        for other in sorted(arms, key=lambda k: "NSWE".index(self.arm(k))):
            direction = unit(sub(position(other), self.position))
            edges = arms[other]
            reach = max(e.width for e in edges) + 1.0
            middle = add(self.position, scale(direction, crosswalk_setback(self.key, other)))
            normal = right_of(direction)
            skeleton = [add(middle, scale(normal, reach)), sub(middle, scale(normal, reach))]
            self.crosswalks.append({"id": wid, "skeleton": clean_points(skeleton)})
            group = SG_CROSSWALK[self.arm(other)]
            self.groups.setdefault(group, {"connections": [], "crossWalks": []})
            self.groups[group]["crossWalks"].append(wid)
            wid += 1

    def to_json(self):
        signal_groups = []
        for number in sorted(self.groups):
            entry = {"id": 300 + self.id * 20 + number, "number": number}
            if self.groups[number]["connections"]:
                entry["connections"] = self.groups[number]["connections"]
            if self.groups[number]["crossWalks"]:
                entry["crossWalks"] = self.groups[number]["crossWalks"]
            signal_groups.append(entry)
        return {
            "id": self.id,
            "name": self.name,
            "type": "traffic_light",
            "position": clean_points([self.position])[0],
            "granule": {
                "id": 20 + self.id,
                "tlId": self.tl_id,
                "name": self.name,
                "position": clean_points([self.position])[0],
                "signalGroups": signal_groups,
            },
            "crossWalks": self.crosswalks,
            "connections": self.connections,
        }


def build():
    edges = [Edge(road) for road in ROADS]
    junctions = [Junction(key, edges) for key in sorted(JUNCTIONS)]
    for junction in junctions:
        junction.build_connections(3000 + junction.id * 100 + 1)
        junction.build_crosswalks(4000 + junction.id * 100 + 1)

    nodes = [j.to_json() for j in junctions]
    for key in sorted(ENDS, key=lambda k: ENDS[k][0]):
        (nid, name, pos) = ENDS[key]
        nodes.append({"id": nid, "name": name, "type": "plain",
                      "position": clean_points([pos])[0]})

    return {
        "version": 1,
        "nodes": nodes,
        "edges": [e.to_json() for e in edges],
        "routes": [
            {"id": rid, "name": name, "vehicles": ["tram"], "number": number,
             "tramSchedule": interval, "speed": speed}
            for (rid, name, number, interval, speed) in TRAM_LINES
        ],
        "state": {
            "defaultTurnPercentage": DEFAULT_TURN_PERCENTAGE,
            "turnPercentages": [{"from": f, "to": t, "percent": p}
                                for (f, t, p) in TURN_PERCENTAGES],
            "inputFlows": [{"edge": e, "flow": f} for (e, f) in INPUT_FLOWS],
        },
    }

# ---------------------------------------------------------------------------
# Writing: values that fit on a line stay on it, so that a point, a lane's
# line or a connection reads at a glance.

WIDTH = 100


def is_point(value):
    return isinstance(value, list) and all(isinstance(c, (int, float)) for c in value)


def encode(value, indent=0, lead=0):
    inline = json.dumps(value, ensure_ascii=False, separators=(", ", ": "))
    if not isinstance(value, (dict, list)) or indent + lead + len(inline) <= WIDTH:
        return inline
    inner = " " * (indent + 4)
    if isinstance(value, list) and value and all(is_point(v) for v in value):
        # A polyline: as many points to a line as fit.
        rows, row = [], []
        for v in value:
            candidate = row + [json.dumps(v, separators=(", ", ": "))]
            if row and len(inner) + len(", ".join(candidate)) + 1 > WIDTH:
                rows.append(", ".join(row))
                row = candidate[-1:]
            else:
                row = candidate
        rows.append(", ".join(row))
        body = ",\n".join(inner + r for r in rows)
    elif isinstance(value, list):
        body = ",\n".join(inner + encode(v, indent + 4) for v in value)
    else:
        body = ",\n".join(
            inner + json.dumps(k) + ": " + encode(v, indent + 4, len(json.dumps(k)) + 2)
            for k, v in value.items())
    brackets = "[]" if isinstance(value, list) else "{}"
    return brackets[0] + "\n" + body + "\n" + " " * indent + brackets[1]


def check(path, text):
    """Whether the file at path holds text; if not, says where they part."""
    try:
        with open(path, encoding="utf-8", newline="") as existing:
            current = existing.read()
    except OSError as error:
        print(f"{path}: cannot read the file: {error.strerror}", file=sys.stderr)
        return False
    if current == text:
        return True
    made, kept = text.split("\n"), current.split("\n")
    line = next((i for i, (a, b) in enumerate(zip(made, kept)) if a != b), min(len(made), len(kept)))
    print(f"{path}:{line + 1}: differs from what generate.py makes", file=sys.stderr)
    print(f"  in the file: {kept[line] if line < len(kept) else '(end of file)'}", file=sys.stderr)
    print(f"  generated:   {made[line] if line < len(made) else '(end of file)'}", file=sys.stderr)
    print("Run python3 examples/district/generate.py and commit the script and network.json together.",
          file=sys.stderr)
    return False


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "network.json")
    text = encode(build()) + "\n"
    if sys.argv[1:] == ["--check"]:
        sys.exit(0 if check(path, text) else 1)
    if sys.argv[1:]:
        sys.exit("usage: generate.py [--check]")
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write(text)


if __name__ == "__main__":
    main()
