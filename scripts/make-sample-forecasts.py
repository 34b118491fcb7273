#!/usr/bin/env python3
"""Makes the bundled sample forecasts from the bundled sample reports.

    scripts/make-sample-forecasts.py samples/

For every station of samples/metars-cache.csv (the newest report of each
sample station) it writes a terminal aerodrome forecast (TAF) of the cycle
before that report: its validity covers the report, its base conditions are
those the report observed, and its change groups are what a forecaster would
plausibly add (a temporary deterioration where it rains or the ceiling is
low, a chance of thunderstorms where the report has them, a later FM group
as the weather improves, a wind that becomes another, TX/TN and QNH at the
military fields). The forecasts are written twice, in the layouts of the
public feed:

    taf-cycle.txt       a forecast cycle file: a date line, the forecast with
                        each change group on an indented line, a blank line
    tafs-cache.csv      the CSV cache of current forecasts (raw_text column)
    tafs-cache.csv.gz   the same, gzip-compressed

The output is committed; run this again after changing the sample reports or
this script. The same input always gives the same bytes. Standard library
only.
"""

import csv
import datetime
import gzip
import io
import os
import re
import sys
import zlib

# Fields where a forecast carries 30 hours rather than 24.
LONG_VALIDITY = {"KATL", "KCLE", "KPIT", "KSDF"}
# Military fields: their forecasts add TX/TN and the lowest altimeter.
MILITARY = {"KADW", "KDOV", "KFFO", "KFTK", "KNCA", "KNGU", "KNKT", "KPOB"}
# Amended during the storm of the 14th.
AMENDED = {"KCRE", "KLBT"}

WIND = re.compile(r"^(\d{3}|VRB)(\d{2,3})(G(\d{2,3}))?KT$")
CLOUD = re.compile(r"^(FEW|SCT|BKN|OVC)(\d{3})(CB|TCU)?$")
WEATHER = re.compile(r"^(-|\+|VC)?(MI|PR|BC|DR|BL|SH|TS|FZ)?((DZ|RA|SN|SG|IC|PL|GR|GS|UP|BR|FG|FU|VA|DU|SA|HZ|PY|PO|SQ|FC|SS|DS)*)$")


def seed_of(station):
    """A number of the station's own, for choices that vary from one to the next."""
    return zlib.crc32(station.encode())


class Observed:
    """What a report says: wind, visibility, weather, clouds, temperature, altimeter."""

    def __init__(self, raw):
        words = raw.rstrip("=").split()
        if "RMK" in words:
            self.remarks = " ".join(words[words.index("RMK") + 1:])
            words = words[:words.index("RMK")]
        else:
            self.remarks = ""
        self.wind = None  # (direction or None for VRB, speed, gust or 0)
        self.visibility = None  # statute miles as a text of the TAF
        self.weather = []
        self.clouds = []  # (cover, hundreds of feet, type)
        self.vertical = None
        self.temperature = None
        self.altimeter = None
        for i, w in enumerate(words[1:], 1):
            m = WIND.match(w)
            if m and self.wind is None:
                self.wind = (None if m.group(1) == "VRB" else int(m.group(1)), int(m.group(2)),
                             int(m.group(4) or 0))
                continue
            if w.endswith("SM") and self.visibility is None:
                whole = words[i - 1] if i > 1 and words[i - 1].isdigit() and len(words[i - 1]) == 1 else ""
                self.visibility = (whole + " " if whole else "") + w[:-2]
                continue
            m = CLOUD.match(w)
            if m:
                self.clouds.append((m.group(1), int(m.group(2)), m.group(3) or ""))
                continue
            if w.startswith("VV") and w[2:].isdigit():
                self.vertical = int(w[2:])
                continue
            if re.match(r"^M?\d{2}/M?\d{2}$", w):
                self.temperature = int(w.split("/")[0].replace("M", "-"))
                continue
            if re.match(r"^A\d{4}$", w):
                self.altimeter = int(w[1:])
                continue
            if w not in ("AUTO", "COR", "CLR", "SKC", "NSC") and WEATHER.match(w) and w not in ("M",):
                self.weather.append(w)
        self.thunder = any("TS" in w for w in self.weather) or any(c[2] == "CB" for c in self.clouds) or \
            "LTG" in self.remarks or "CB" in self.remarks.split()

    def miles(self):
        """The visibility in statute miles, as a number."""
        if self.visibility is None:
            return 10.0
        text = self.visibility.lstrip("PM")
        total = 0.0
        for part in text.split():
            if "/" in part:
                n, d = part.split("/")
                total += int(n) / int(d)
            else:
                total += int(part)
        return total


def visibility_text(miles):
    if miles >= 7:
        return "P6SM"
    table = [(6, "6SM"), (5, "5SM"), (4, "4SM"), (3, "3SM"), (2, "2SM"), (1.5, "1 1/2SM"), (1, "1SM"),
             (0.75, "3/4SM"), (0.5, "1/2SM"), (0.25, "1/4SM")]
    for limit, text in table:
        if miles >= limit:
            return text
    return "M1/4SM"


def wind_text(direction, speed, gust):
    speed = max(0, min(speed, 95))
    head = "VRB" if direction is None else "%03d" % (direction % 360 if direction % 360 else 360)
    if speed == 0:
        return "00000KT"
    if speed < 4 and direction is not None:
        head = "VRB"
    text = head + "%02d" % speed
    if gust > speed + 5:
        text += "G%02d" % min(gust, 99)
    return text + "KT"


def clouds_text(clouds, vertical):
    if vertical is not None:
        return ["VV%03d" % vertical]
    if not clouds:
        return ["SKC"]
    return ["%s%03d%s" % (cover, height, kind) for cover, height, kind in clouds[:3]]


def heavier(weather):
    """The weather of a temporary deterioration: the precipitation one step heavier, and mist."""
    out = []
    for w in weather:
        if w.startswith("-"):
            out.append(w[1:])
        elif w.startswith("+") or w.startswith("VC") or not any(p in w for p in ("RA", "SN", "DZ")):
            out.append(w)
        else:
            out.append("+" + w)
    if "BR" not in out and "FG" not in out and any(p in "".join(out) for p in ("RA", "SN", "DZ")):
        out.append("BR")
    return out


def lower(clouds, vertical, factor):
    if vertical is not None:
        return [], max(1, int(vertical * factor))
    out = []
    for i, (cover, height, kind) in enumerate(clouds[:3]):
        if i == 0 and cover in ("FEW", "SCT"):
            cover = "BKN"
        out.append((cover, max(1, int(height * factor)), kind))
    return out, None


def raised(clouds, vertical, seed):
    if vertical is not None:
        return [("BKN", 8 + seed % 5, "")], None
    if not clouds:
        return [("FEW", 40 + seed % 20 * 5, "")], None
    out = []
    for cover, height, kind in clouds[:3]:
        better = {"OVC": "BKN", "BKN": "SCT", "SCT": "SCT", "FEW": "FEW"}[cover]
        out.append((better, min(250, max(height * 2, height + 15)), ""))
    return out, None


def hhmm(t):
    return "%02d%02d" % (t.day, t.hour)


def forecast_of(station, raw, observed_at):
    """The lines of the station's forecast and its issue and validity times."""
    seed = seed_of(station)
    obs = Observed(raw)
    # The cycle whose validity begins at 00, 06, 12 or 18Z before the report.
    start = observed_at.replace(minute=0, second=0) - datetime.timedelta(hours=observed_at.hour % 6)
    issued = start - datetime.timedelta(minutes=40)
    hours = 30 if station in LONG_VALIDITY else 24
    end = start + datetime.timedelta(hours=hours)
    amended = station in AMENDED
    if amended:
        issued = observed_at.replace(second=0) - datetime.timedelta(minutes=20 + seed % 20)
    valid = "%s/%s" % (hhmm(start), hhmm(end) if end.hour else "%02d24" % (end - datetime.timedelta(days=1)).day)

    direction, speed, gust = obs.wind if obs.wind else (360, 10, 0)
    miles = obs.miles() if obs.visibility else (3.0 if obs.weather else 10.0)
    weather = obs.weather or ([] if obs.wind else ["-RA"])
    clouds, vertical = (obs.clouds, obs.vertical) if (obs.clouds or obs.vertical is not None) else \
        ([("OVC", 15, "")] if not obs.wind else [], None)

    base = [wind_text(direction, speed, gust), visibility_text(miles)] + weather + clouds_text(clouds, vertical)
    if station in MILITARY and obs.altimeter:
        base.append("QNH%04dINS" % (obs.altimeter - 2 - seed % 4))
    lines = [("TAF AMD " if amended else "TAF ") + "%s %02d%02d%02dZ %s %s" %
             (station, issued.day, issued.hour, issued.minute, valid, " ".join(base))]

    report_hour = observed_at.replace(minute=0, second=0)
    low = min([h for _, h, cover in [(c[0], c[1], c[0]) for c in clouds] if cover in ("BKN", "OVC")] +
              ([vertical] if vertical is not None else []) + [999])
    # A temporary deterioration around the report where it rains or the
    # ceiling is low.
    if weather or low < 30 or miles < 5:
        t0 = max(start, report_hour - datetime.timedelta(hours=1))
        t1 = min(end, t0 + datetime.timedelta(hours=4))
        worse_clouds, worse_vertical = lower(clouds, vertical, 0.6)
        tempo = [visibility_text(max(0.25, miles / 2))] + (heavier(weather) or ["BR"]) + \
            clouds_text(worse_clouds, worse_vertical)
        lines.append("TEMPO %s/%s %s" % (hhmm(t0), hhmm(t1), " ".join(tempo)))
    # Thunderstorms probable where the report has them.
    if obs.thunder:
        t0 = max(start, report_hour + datetime.timedelta(hours=1))
        t1 = min(end, t0 + datetime.timedelta(hours=3))
        if t1 > t0:
            lines.append("PROB30 %s/%s %s 1SM +TSRA BKN015CB" %
                         (hhmm(t0), hhmm(t1), wind_text(direction, speed + 10, max(gust, speed + 25))))
    # Better weather later: an FM group, then a wind that changes.
    fm = report_hour + datetime.timedelta(hours=4 + seed % 4)
    if fm + datetime.timedelta(hours=3) <= end:
        turn = 30 + seed % 4 * 10
        new_direction = None if direction is None else (direction + turn) % 360
        new_speed = max(4, speed * 2 // 3)
        better_clouds, better_vertical = raised(clouds, vertical, seed)
        later = [wind_text(new_direction, new_speed, gust * 2 // 3 if gust else 0),
                 visibility_text(min(10, miles * 3 + 3))]
        later += [w for w in (["-SHRA"] if any("RA" in w for w in weather) and seed % 3 == 0 else [])]
        later += clouds_text(better_clouds, better_vertical)
        lines.append("FM%02d%02d00 %s" % (fm.day, fm.hour, " ".join(later)))
        becmg = fm + datetime.timedelta(hours=5 + seed % 3)
        if becmg + datetime.timedelta(hours=2) <= end:
            final_direction = None if new_direction is None else (new_direction + 20) % 360
            lines.append("BECMG %s/%s %s" % (hhmm(becmg), hhmm(becmg + datetime.timedelta(hours=2)),
                                             wind_text(final_direction, max(3, new_speed - 3), 0)))
    if station in MILITARY and obs.temperature is not None:
        warmest = start + datetime.timedelta(hours=(19 - start.hour) % 24)
        coldest = start + datetime.timedelta(hours=(11 - start.hour) % 24)
        lines[-1] += " TX%s/%02d%02dZ TN%s/%02d%02dZ" % (
            ("M%02d" % -(obs.temperature + 3)) if obs.temperature + 3 < 0 else "%02d" % (obs.temperature + 3),
            warmest.day, warmest.hour,
            ("M%02d" % -(obs.temperature - 5)) if obs.temperature - 5 < 0 else "%02d" % (obs.temperature - 5),
            coldest.day, coldest.hour)
    return lines, issued, start, end


def read_elevations(airports):
    elevations = {}
    with open(airports, encoding="latin-1") as f:
        for row in csv.reader(f):
            if len(row) > 7 and row[7].lstrip("-").isdigit():
                elevations[row[0]] = int(row[7])
    return elevations


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    samples = sys.argv[1]
    with open(os.path.join(samples, "metars-cache.csv"), newline="", encoding="latin-1") as f:
        lines = f.read().splitlines()
    header = next(i for i, line in enumerate(lines) if line.startswith("raw_text,"))
    rows = list(csv.DictReader(lines[header:]))
    elevations = read_elevations(os.path.join(samples, "airports.txt"))

    forecasts = []
    for row in rows:
        station = row["station_id"]
        observed_at = datetime.datetime.strptime(row["observation_time"], "%Y-%m-%dT%H:%M:%SZ")
        text, issued, start, end = forecast_of(station, row["raw_text"], observed_at)
        forecasts.append((issued, station, text, start, end, row))

    cycle = io.StringIO()
    for issued, station, text, start, end, row in sorted(forecasts):
        received = issued + datetime.timedelta(minutes=2)
        cycle.write(received.strftime("%Y/%m/%d %H:%M") + "\n")
        cycle.write(text[0] + "\n")
        for line in text[1:]:
            cycle.write("      " + line + "\n")
        cycle.write("\n")
    with open(os.path.join(samples, "taf-cycle.txt"), "w", newline="\n") as f:
        f.write(cycle.getvalue())

    table = io.StringIO()
    table.write("No errors\nNo warnings\n12 ms\ndata source=tafs\n%d results\n" % len(forecasts))
    writer = csv.writer(table, lineterminator="\n")
    writer.writerow(["raw_text", "station_id", "issue_time", "bulletin_time", "valid_time_from", "valid_time_to",
                     "remarks", "latitude", "longitude", "elevation_m"])
    stamp = "%Y-%m-%dT%H:%M:%SZ"
    for issued, station, text, start, end, row in sorted(forecasts, key=lambda f: f[1]):
        feet = elevations.get(station)
        writer.writerow([" ".join(text), station, issued.strftime(stamp), issued.strftime(stamp),
                         start.strftime(stamp), end.strftime(stamp), "AMD" if station in AMENDED else "",
                         row["latitude"], row["longitude"], "" if feet is None else "%.0f" % (feet * 0.3048)])
    data = table.getvalue().encode("latin-1")
    with open(os.path.join(samples, "tafs-cache.csv"), "wb") as f:
        f.write(data)
    with open(os.path.join(samples, "tafs-cache.csv.gz"), "wb") as f:
        with gzip.GzipFile(filename="tafs-cache.csv", mode="wb", fileobj=f, mtime=0) as z:
            z.write(data)


if __name__ == "__main__":
    main()
