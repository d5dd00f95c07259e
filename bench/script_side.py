# The plain way to drive the matrix from a script, for comparison: raw 2400 Bd on the port,
# each byte written and then time.sleep(pace), each frame slept out from its own start.
# Usage: script_side.py PORT PLAN.json; prints its CPU, wall time and context switches.
import json, os, resource, sys, termios, time, tty
fd = os.open(sys.argv[1], os.O_WRONLY | os.O_NOCTTY)
tty.setraw(fd)
attrs = termios.tcgetattr(fd)
attrs[4] = attrs[5] = termios.B2400
termios.tcsetattr(fd, termios.TCSANOW, attrs)
plan = json.load(open(sys.argv[2]))
pace = plan["pace_ms"] / 1000
before, t0 = resource.getrusage(resource.RUSAGE_SELF), time.monotonic()
for frame_ms, data in plan["frames"]:
    start = time.monotonic()
    for byte in data:
        os.write(fd, bytes([byte]))
        time.sleep(pace)
    left = frame_ms / 1000 - (time.monotonic() - start)
    if left > 0:
        time.sleep(left)
after, wall = resource.getrusage(resource.RUSAGE_SELF), time.monotonic() - t0
print(json.dumps({"cpu": after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime, "wall": wall,
                  "switches": after.ru_nvcsw + after.ru_nivcsw - before.ru_nvcsw - before.ru_nivcsw}))
