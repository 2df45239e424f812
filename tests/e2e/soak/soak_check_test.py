#!/usr/bin/env python3
"""The soak judge on small hand-made runs: an event lost on the way, two events swapped, a record whose
coins do not add up and a server whose memory grows each fail the run; a clean run passes."""
import importlib.util
import io
import json
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

HERE = os.path.dirname(os.path.abspath(__file__))
judge_module = importlib.util.spec_from_file_location("soak_check", os.path.join(HERE, "..", "..", "..", "scripts",
                                                                          "soak_check.py"))
soak_check = importlib.util.module_from_spec(judge_module)
judge_module.loader.exec_module(soak_check)


def write_run(out, a_sent, b_received, coins=None, rss=None):
    os.makedirs(os.path.join(out, "bots"))
    for name, player, frame in (("pa", "A1", "won"), ("pb", "B1", "lost")):
        with open(os.path.join(out, "bots", name + ".log"), "w") as f:
            f.write("[%s] t=1.000 bot login player=%s name=\"%s\" coins=1000\n" % (name, player, name))
            f.write("[%s] t=9.000 frame %s\n" % (name, frame))
            f.write("[%s] summary matches=1 won=%d shots=3 fouls=0 unsynced=0\n" % (name, frame == "won"))
        open(os.path.join(out, "bots", name + ".err"), "w").close()
    with open(os.path.join(out, "bots", "pa.events"), "w") as f:
        for i, (code, digest) in enumerate(a_sent):
            f.write("send r1 %d %s %d\n" % (code, digest, 1000 + 10 * i))
    with open(os.path.join(out, "bots", "pb.events"), "w") as f:
        for i, (code, digest) in enumerate(b_received):
            f.write("recv r1 %d %s %d\n" % (code, digest, 1500 + 10 * i))
    with open(os.path.join(out, "coins.json"), "w") as f:
        json.dump(coins or {"pa": 1100, "pb": 900}, f)
    with open(os.path.join(out, "server.status"), "w") as f:
        f.write("0\n")
    with open(os.path.join(out, "rss.txt"), "w") as f:
        for i, kb in enumerate(rss or [1000] * 20):
            f.write("%d %d 1.0\n" % (i, kb))


EVENTS = [(0, "a"), (5, "b"), (5, "c"), (10, "d"), (9, "e")]


class SoakJudge(unittest.TestCase):
    def judge(self, sent, received, **kw):
        with tempfile.TemporaryDirectory() as out:
            write_run(out, sent, received, **kw)
            text = io.StringIO()
            with redirect_stdout(text):
                status = soak_check.judge(out, 100)
            return status, text.getvalue()

    def test_a_clean_run_passes_and_reports_the_latency(self):
        status, text = self.judge(EVENTS, EVENTS)
        self.assertEqual(status, 0, text)
        self.assertIn("delivered 5, lost 0, out of order 0", text)
        self.assertIn("p99 0.50", text)

    def test_events_missing_at_the_ends_are_not_losses(self):
        # Sent before the other player joined, or after it left.
        status, text = self.judge(EVENTS, EVENTS[1:4])
        self.assertEqual(status, 0, text)

    def test_faulty_runs_fail_with_the_reason(self):
        cases = [
            ("an event lost in the middle", EVENTS, EVENTS[:2] + EVENTS[3:], {}, "1 events lost"),
            ("two events swapped", EVENTS, [EVENTS[0], EVENTS[2], EVENTS[1]] + EVENTS[3:], {},
             "out of order"),
            ("a payload changed on the way", EVENTS, EVENTS[:1] + [(5, "x")] + EVENTS[2:], {}, "out of order"),
            ("the winner's pot missing", EVENTS, EVENTS, {"coins": {"pa": 900, "pb": 900}},
             "bot pa: coins 900 in its record, 1100 expected"),
            ("memory growing after warm-up", EVENTS, EVENTS, {"rss": [1000] * 10 + [1200] * 10}, "rss grew"),
        ]
        for what, sent, received, kw, reason in cases:
            with self.subTest(what):
                status, text = self.judge(sent, received, **kw)
                self.assertEqual(status, 1, text)
                self.assertIn(reason, text)


if __name__ == "__main__":
    sys.exit(unittest.main())
