#!/usr/bin/python3
# Reference sun and satellite angles from outside libraries, one output line per input line:
#   sun Y M D h m s ms LAT LON        -> zenith azimuth (degrees) earth-sun distance (AU)   [ephem]
#   pysun Y M D h m s ms LAT LON      -> zenith azimuth (degrees)                         [pyorbital]
#   look SATLAT SATLON SATALT LAT LON -> zenith azimuth (degrees)                         [pyorbital]
import datetime
import math
import sys

import ephem
from pyorbital import astronomy
from pyorbital.orbital import get_observer_look


def when(f):
    y, mo, d, h, mi, s, ms = (int(v) for v in f)
    return datetime.datetime(y, mo, d, h, mi, s, ms * 1000)


for line in sys.stdin:
    f = line.split()
    if not f:
        continue
    if f[0] == "sun":
        t = when(f[1:8])
        o = ephem.Observer()
        o.lat = math.radians(float(f[8]))
        o.lon = math.radians(float(f[9]))
        o.elevation = 0
        o.pressure = 0
        o.date = ephem.Date(t)
        s = ephem.Sun(o)
        print("%.9f %.9f %.9f" % (90 - math.degrees(s.alt), math.degrees(s.az), s.earth_distance))
    elif f[0] == "pysun":
        t = when(f[1:8])
        alt, az = astronomy.get_alt_az(t, float(f[9]), float(f[8]))
        print("%.9f %.9f" % (90 - math.degrees(float(alt)), math.degrees(float(az)) % 360))
    elif f[0] == "look":
        slat, slon, salt, lat, lon = (float(v) for v in f[1:6])
        az, el = get_observer_look(slon, slat, salt, datetime.datetime(2026, 12, 12, 3), lon, lat, 0.0)
        print("%.9f %.9f" % (90 - float(el), float(az) % 360))
    else:
        sys.exit("unknown request: " + f[0])
