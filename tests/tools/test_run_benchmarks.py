"""Tests of the test command's benchmark stage (scripts/run-benchmarks.sh).

Run from this folder:
    python3 -m unittest -v test_run_benchmarks

A real Google Benchmark program, built with AddressSanitizer and UBSan,
behaves as the name it is started under says (fixtures/bench_behaviours.cpp).
The stage runs copies of it from a build tree of its own and must name each
program that aborted, left a sanitizer report (its own or a child's), skipped
with an error, never ended or was not built, with the reason, print their
output, and pass the one that ran clean. Some start another copy as the game
benchmarks start the game (bench/StartedGame.h), whose console is a file of
its own: a crash, a status other than 0 or a report of that one fails the
stage too. It starts the longest programs first.
"""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
STAGE = os.path.join(REPO, "scripts", "run-benchmarks.sh")
SOURCE = os.path.join(HERE, "fixtures", "bench_behaviours.cpp")

# What the stage says of each program; None: it ran clean.
EXPECTED = {
    "bench_Clean": None,
    "bench_Skips": "reported an error or skipped with one: 'its fixture is missing'",
    "bench_Aborts": "ended on signal 6 (ABRT)",
    "bench_ReadsFreed": "exited with status 1; left a sanitizer report",
    "bench_ChildReadsFreed": "left a sanitizer report",
    # Started programs, each stopped with SIGTERM once it is ready (or found
    # ended before).
    "bench_StartsClean": None,
    "bench_StartsExitsOnTerm": "a program it started failed: started_ExitsOnTerm exited with status 3",
    "bench_StartsAbortsOnTerm": "a program it started failed: started_AbortsOnTerm ended on signal 6 (ABRT)",
    "bench_StartsReadsFreed": "left a sanitizer report; a program it started failed: started_ReadsFreed exited with "
                              "status 1 and left a sanitizer report; reported an error or skipped with one: "
                              "'the started program never got ready'",
    "bench_StartsOverflowsAndGoesOn": "left a sanitizer report; a program it started failed: "
                                      "started_OverflowsAndGoesOn left a sanitizer report",
}
STARTED = ["started_" + name[len("bench_Starts"):] for name in EXPECTED if name.startswith("bench_Starts")]


# Copies that run clean under the names of the two long benchmarks, which a
# tree with no records of its own starts first.
LONG = ["bench_GameStartBench", "bench_GameLoopBench"]


def stage_environment(**extra):
    # The stage chooses the sanitizer options of the programs it runs.
    env = {k: v for k, v in os.environ.items() if not k.endswith("SAN_OPTIONS")}
    env.update(extra)
    return env


class BenchmarkStage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tree = tempfile.mkdtemp(prefix="bench-stage-")
        os.mkdir(os.path.join(cls.tree, "bench"))
        program = os.path.join(cls.tree, "bench", "bench_Clean")
        compiler = os.environ.get("CXX", "c++")
        subprocess.run([compiler, "-std=c++17", "-O0", "-g0", "-fsanitize=address,undefined", "-I", REPO,
                        "-I", os.path.join(REPO, "src"), SOURCE, os.path.join(REPO, "src", "utils", "Base64.cpp"),
                        "-o", program, "-lbenchmark", "-lpthread"], check=True)
        for name in list(EXPECTED) + ["bench_Hangs"] + LONG + STARTED:
            if name != "bench_Clean":
                shutil.copy(program, os.path.join(cls.tree, "bench", name))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tree)

    def run_stage(self, names, **env):
        result = subprocess.run(["bash", STAGE, self.tree] + names, capture_output=True, text=True,
                                env=stage_environment(**{"JOBS": "3", **env}))
        with open(os.path.join(self.tree, "bench-runs", "failed.txt")) as listed:
            failed = dict(line.rstrip("\n").split(": ", 1) for line in listed)
        return result, failed

    def test_names_each_failing_program_with_its_reason_and_prints_its_output(self):
        result, failed = self.run_stage(list(EXPECTED))
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertEqual(failed, {name: why for name, why in EXPECTED.items() if why})
        self.assertIn("ERROR OCCURRED: 'its fixture is missing'", result.stdout)
        self.assertIn("ERROR: AddressSanitizer: heap-use-after-free", result.stdout)
        self.assertIn("benchmarks: 2 of %d programs ran clean" % len(EXPECTED), result.stdout)
        # A started program's report reaches the output from its own console.
        for name, report in [("started_ReadsFreed", "ERROR: AddressSanitizer: heap-use-after-free"),
                             ("started_OverflowsAndGoesOn", "runtime error: signed integer overflow")]:
            self.assertRegex(result.stdout, r"started program failed: %s .*\n---- its console, from its report on "
                                            r"----\n[^\n]*%s" % (name, re.escape(report)))

    def test_a_clean_program_passes_with_its_results_kept(self):
        result, failed = self.run_stage(["bench_Clean"])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(failed, {})
        with open(os.path.join(self.tree, "bench-runs", "bench_Clean.json")) as results:
            self.assertIn('"name": "BM_Behaviour"', results.read())

    def test_a_program_that_never_ends_or_was_not_built_fails(self):
        result, failed = self.run_stage(["bench_Hangs", "bench_Missing"], BENCH_LIMIT_SECONDS="2")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(failed, {"bench_Hangs": "did not end within 2 s",
                                  "bench_Missing": "is not built"})

    def test_the_longest_programs_start_first(self):
        runs = os.path.join(self.tree, "bench-runs")

        def record(name, seconds, why=""):
            with open(os.path.join(runs, name + ".result"), "w") as result:
                result.write("%s\t%d\t%s\n" % (name, seconds, why))

        def start_order():
            # One at a time, the programs end in the order they started.
            result, failed = self.run_stage(["bench_Clean"] + LONG, JOBS="1")
            self.assertEqual(failed, {}, result.stdout + result.stderr)
            return re.findall(r"^  ok     (\S+) ", result.stdout, re.M)

        # A cold tree: the long ones by their known lengths, before the rest.
        shutil.rmtree(runs, ignore_errors=True)
        self.assertEqual(start_order(), LONG + ["bench_Clean"])
        # The last run's clean times win; a failed run's time says nothing.
        record("bench_Clean", 500)
        record("bench_GameStartBench", 2, "exited with status 1")
        record("bench_GameLoopBench", 300)
        self.assertEqual(start_order(), ["bench_Clean", "bench_GameLoopBench", "bench_GameStartBench"])


if __name__ == "__main__":
    unittest.main()
