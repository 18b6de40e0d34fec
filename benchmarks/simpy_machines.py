#!/usr/bin/env python3
"""The machine line benchmark model in SimPy: a source with exponential inter-arrival times of
mean 2; each part waits for the first machine (a simpy.Resource, its queue the first buffer), is
worked for 1 + uniform(0, 1) and put into the second buffer (a simpy.Store); the assembly machine
(a simpy.Resource) takes two parts from it, works 1 and ships them as one product.

Prints one line: "simpy machines parts=<n> seconds=<wall> parts_per_second=<rate>" (parts: those
the assembly consumed).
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
    work = simpy.Resource(env, capacity=1)
    assemble = simpy.Resource(env, capacity=1)
    mid = simpy.Store(env)
    consumed = [0]

    def part(env):
        with work.request() as req:
            yield req
            yield env.timeout(1.0 + random.random())
        yield mid.put(1)

    def source(env):
        while True:
            env.process(part(env))
            yield env.timeout(random.expovariate(0.5))

    def assembly(env):
        while True:
            with assemble.request() as req:
                yield req
                yield mid.get()
                yield mid.get()
                yield env.timeout(1.0)
                consumed[0] += 2

    env.process(source(env))
    env.process(assembly(env))
    start = time.perf_counter()
    env.run(until=run_length)
    seconds = time.perf_counter() - start
    print("simpy machines parts=%d seconds=%.6f parts_per_second=%.1f" % (consumed[0], seconds, consumed[0] / seconds))


if __name__ == "__main__":
    main()
