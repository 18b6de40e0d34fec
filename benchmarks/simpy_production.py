#!/usr/bin/env python3
"""The production benchmark model in SimPy: a source with exponential inter-arrival times of
mean 1, each part a process that dwells uniform(0, 2) and is then shipped.

Prints one line: "simpy parts=<n> seconds=<wall> parts_per_second=<rate> events=<n>".
"""
import random
import sys
import time

import simpy


def main():
    run_length = float(sys.argv[1]) if len(sys.argv) > 1 else 500000.0
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    random.seed(seed)
    env = simpy.Environment()
    shipped = [0]

    def part(env):
        yield env.timeout(random.uniform(0.0, 2.0))
        shipped[0] += 1

    def source(env):
        while True:
            env.process(part(env))
            yield env.timeout(random.expovariate(1.0))

    env.process(source(env))
    start = time.perf_counter()
    env.run(until=run_length)
    seconds = time.perf_counter() - start
    print("simpy parts=%d seconds=%.6f parts_per_second=%.1f" % (shipped[0], seconds, shipped[0] / seconds))


if __name__ == "__main__":
    main()
