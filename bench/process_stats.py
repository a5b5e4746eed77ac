"""What the backtest benchmarks measure of a whole process: the medians over `runs` runs of its
wall time and CPU time in seconds and of its peak memory in MiB."""
import os
import statistics
import subprocess
import sys
import time


def measure(command, runs, env):
    walls, cpus, rss = [], [], []
    for _ in range(runs):
        start = time.monotonic()
        child = subprocess.Popen(command, stdout=subprocess.DEVNULL, env=env)
        _, status, usage = os.wait4(child.pid, 0)
        walls.append(time.monotonic() - start)
        if status != 0:
            sys.exit(f"{command}: exit status {status}")
        cpus.append(usage.ru_utime + usage.ru_stime)
        rss.append(usage.ru_maxrss / 1024)
    return statistics.median(walls), statistics.median(cpus), statistics.median(rss)
