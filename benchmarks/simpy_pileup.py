#!/usr/bin/env python3
"""The line that piles up, in SimPy: a part every 1 from 0 is put into a blocking store (a
simpy.Store), from which one machine takes each part in turn, works it 1.25 and ships it; the
machine takes 0.8 parts a time unit, so a fifth of the parts stay in the store.

Prints one line: "simpy pileup parts=<n> waiting=<n> seconds=<wall> parts_per_second=<rate>"
(parts: those shipped).
"""
import sys
import time

import simpy


def main():
    run_length = float(sys.argv[1]) if len(sys.argv) > 1 else 50000.0
    env = simpy.Environment()
    queue = simpy.Store(env, capacity=30000)
    shipped = [0]

    def source(env):
        while True:
            yield queue.put(1)
            yield env.timeout(1.0)

    def machine(env):
        while True:
            yield queue.get()
            yield env.timeout(1.25)
            shipped[0] += 1

    env.process(source(env))
    env.process(machine(env))
    start = time.perf_counter()
    env.run(until=run_length)
    seconds = time.perf_counter() - start
    print("simpy pileup parts=%d waiting=%d seconds=%.6f parts_per_second=%.1f"
          % (shipped[0], len(queue.items), seconds, shipped[0] / seconds))


if __name__ == "__main__":
    main()
