#!/usr/bin/env python3
"""Judges a soak run written by scripts/soak.sh.

  soak_check.py read-coins OUT URL   while the server runs: every bot's coins and the server's /metrics
  soak_check.py judge OUT [--fee F] [--divergences-reported]
                                     afterwards: prints the figures and exits 1 when a check failed

OUT holds bots/NAME.log (the bot's event lines and summary), bots/NAME.events (its event journal:
`send|recv ROOM CODE DIGEST MICROS`), rss.txt (`unix-time rss-kB load`), cut (bots stopped at the time
bound), server.status, metrics.txt and coins.json.
"""
import glob
import json
import os
import re
import sys
import urllib.request


def bot_names(out):
    return sorted(os.path.basename(p)[:-4] for p in glob.glob(os.path.join(out, "bots", "*.log")))


def log_lines(out, name):
    prefix = "[%s] " % name
    with open(os.path.join(out, "bots", name + ".log"), errors="replace") as f:
        return [l[len(prefix):].rstrip("\n") for l in f if l.startswith(prefix)]


def field(lines, kind, key):
    for l in lines:
        body = l.split(" ", 1)[1] if l.startswith("t=") and " " in l else l
        if body.startswith(kind + " "):
            m = re.search(r"\b%s=([^ ]+)" % re.escape(key), body)
            if m:
                return m.group(1)
    return None


def summary(lines):
    for l in reversed(lines):
        if l.startswith("summary "):
            return dict(re.findall(r"(\w+)=([^ ]+)", l)), l.endswith(" stopped")
    return None, True


def post(url, op, body, ticket=None):
    req = urllib.request.Request(url + "/v1/" + op, data=json.dumps(body).encode(), method="POST")
    req.add_header("Content-Type", "application/json")
    if ticket:
        req.add_header("Authorization", "Bearer " + ticket)
    with urllib.request.urlopen(req, timeout=20) as r:
        return json.load(r)


def read_coins(out, url):
    login = post(url, "LoginWithCustomID", {"titleId": title_id(out), "customId": "soak-reader",
                                            "createAccount": True})
    ticket = login["data"]["sessionTicket"]
    coins = {}
    for name in bot_names(out):
        player = field(log_lines(out, name), "bot", "player")
        if not player:
            continue
        data = post(url, "GetUserData", {"playerId": player}, ticket)["data"]["data"]
        coins[name] = int(data["Coins"]["value"]) if "Coins" in data else None
    with open(os.path.join(out, "coins.json"), "w") as f:
        json.dump(coins, f)
    with urllib.request.urlopen(url + "/metrics", timeout=20) as r, \
            open(os.path.join(out, "metrics.txt"), "wb") as f:
        f.write(r.read())


def title_id(out):
    return os.environ.get("BRIMVALE_TITLE_ID") or config_value("playfab_title_id")


def config_value(key):
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "config", "brimvale.toml")) as f:
        for l in f:
            m = re.match(r'\s*%s\s*=\s*"([^"]*)"' % key, l)
            if m:
                return m.group(1)
    return ""


def journal(out, name):
    path = os.path.join(out, "bots", name + ".events")
    rows = []
    if os.path.exists(path):
        with open(path) as f:
            for l in f:
                p = l.split()
                if len(p) == 5:
                    rows.append((p[0], p[1], int(p[2]), p[3], int(p[4])))
    return rows


def align(sent, received):
    """Walks the received events through the sent ones in order. Returns (matched pairs, lost in the
    middle, out of order): events missing between the first and the last delivered one are lost;
    received events that match no later sent one are out of order (or never sent)."""
    pairs, lost, disorder, i = [], 0, 0, 0
    first = None
    for r in received:
        j = i
        while j < len(sent) and (sent[j][2], sent[j][3]) != (r[2], r[3]):
            j += 1
        if j == len(sent):
            disorder += 1
            continue
        if first is not None:
            lost += j - i
        first = j if first is None else first
        pairs.append((sent[j], r))
        i = j + 1
    return pairs, lost, disorder


def percentile(values, q):
    if not values:
        return None
    v = sorted(values)
    return v[min(len(v) - 1, int(q * len(v)))]


def http_p99(out):
    path = os.path.join(out, "metrics.txt")
    if not os.path.exists(path):
        return None, 0
    buckets = []
    with open(path) as f:
        for l in f:
            m = re.match(r'brimvale_http_request_duration_seconds_bucket\{le="([^"]+)"\}\s+(\d+)', l)
            if m:
                buckets.append((float("inf") if m.group(1) == "+Inf" else float(m.group(1)), int(m.group(2))))
    if not buckets:
        return None, 0
    total = buckets[-1][1]
    for le, n in buckets:
        if n >= 0.99 * total:
            return le, total
    return None, total


def judge(out, fee, divergences_fail=True):
    faults = []
    names = bot_names(out)
    cut = set(open(os.path.join(out, "cut")).read().split()) if os.path.exists(os.path.join(out, "cut")) else set()
    coins = json.load(open(os.path.join(out, "coins.json"))) if os.path.exists(os.path.join(out, "coins.json")) else {}

    status = open(os.path.join(out, "server.status")).read().strip() if os.path.exists(
        os.path.join(out, "server.status")) else "?"
    if status != "0":
        faults.append("the server ended with status %s" % status)
    for report in glob.glob(os.path.join(out, "asan*")) + glob.glob(os.path.join(out, "ubsan*")):
        faults.append("sanitizer report %s" % os.path.basename(report))

    matches = won = shots = diverged = 0
    rooms = {}
    for name in names:
        lines = log_lines(out, name)
        s, stopped = summary(lines)
        if name not in cut and (s is None or stopped):
            err = open(os.path.join(out, "bots", name + ".err"), errors="replace").read().strip()
            faults.append("bot %s stopped: %s" % (name, err.splitlines()[-1] if err else "no summary"))
        # Frames and shots from the event lines: a bot stopped at the time bound prints no summary.
        frames = sum(1 for l in lines if re.match(r"t=\S+ frame ", l))
        matches += frames
        won += sum(1 for l in lines if re.match(r"t=\S+ frame won", l))
        shots += sum(1 for l in lines if re.match(r"t=\S+ shot ", l))
        if s is None:
            # Stopped without its summary: the watcher's own lines still tell.
            diverged += sum(1 for l in lines if re.match(r"t=\S+ synced no", l))
        if s:
            # The watcher's divergence figure, under whichever name the bot reports it.
            for key in ("diverged", "divergences", "unsynced"):
                if key in s:
                    diverged += int(s[key])
                    break
        # Coins: what the record holds is what the bot started with, less a fee per match, plus the pot
        # (twice the fee) per match won.
        start = field(lines, "bot", "coins")
        if s and not stopped and name not in cut and start is not None:
            want = int(start) + fee * (2 * int(s.get("won", 0)) - int(s.get("matches", 0)))
            if coins.get(name) != want:
                faults.append("bot %s: coins %s in its record, %d expected" % (name, coins.get(name), want))
        for row in journal(out, name):
            if row[1] != "-":
                rooms.setdefault(row[1], {}).setdefault(name, []).append(row)

    latencies, lost, disorder, delivered, crowded = [], 0, 0, 0, 0
    for room, by_bot in sorted(rooms.items()):
        if len(by_bot) > 2:
            crowded += 1
            faults.append("room %s saw %d bots" % (room, len(by_bot)))
            continue
        for a in by_bot:
            for b in by_bot:
                if a == b:
                    continue
                sent = [r for r in by_bot[a] if r[0] == "send"]
                received = [r for r in by_bot[b] if r[0] == "recv"]
                pairs, l, d = align(sent, received)
                lost += l
                disorder += d
                delivered += len(pairs)
                latencies += [(r[4] - s[4]) / 1000.0 for s, r in pairs]
                if l or d:
                    faults.append("room %s, %s to %s: %d lost, %d out of order" % (room, a, b, l, d))
    if lost:
        faults.append("%d events lost" % lost)
    if disorder:
        faults.append("%d events out of order" % disorder)
    if diverged and divergences_fail:
        faults.append("%d watcher divergences" % diverged)

    growth = None
    rss_path = os.path.join(out, "rss.txt")
    samples = [l.split() for l in open(rss_path)] if os.path.exists(rss_path) else []
    if len(samples) >= 10:
        kb = [int(s[1]) for s in samples]
        n = len(kb)
        # Warm-up: the first quarter of the run; then the mean of the next tenth against the last tenth.
        base = kb[n // 4:n // 4 + max(1, n // 10)]
        end = kb[n - max(1, n // 10):]
        growth = (sum(end) / len(end)) / (sum(base) / len(base)) - 1.0
        print("[soak] server rss: start %d kB, after warm-up %d kB, end %d kB, peak %d kB, growth %.1f %%" %
              (kb[0], sum(base) // len(base), sum(end) // len(end), max(kb), 100 * growth))
        loads = [float(s[2]) for s in samples if len(s) > 2]
        if loads:
            print("[soak] machine load: mean %.1f, max %.1f" % (sum(loads) / len(loads), max(loads)))
        if growth > 0.05:
            faults.append("server rss grew %.1f %% after warm-up" % (100 * growth))
    else:
        print("[soak] too few rss samples for a memory figure")

    print("[soak] bots %d (%d stopped at the time bound), frames decided %d (as both bots saw them: %d "
          "matches), shots %d, rooms %d" % (len(names), len(cut), matches, matches // 2, shots, len(rooms)))
    print("[soak] events delivered %d, lost %d, out of order %d, watcher divergences %d" %
          (delivered, lost, disorder, diverged))
    if latencies:
        print("[soak] event latency ms: p50 %.2f, p99 %.2f, max %.2f" %
              (percentile(latencies, 0.5), percentile(latencies, 0.99), max(latencies)))
    le, total = http_p99(out)
    if total:
        print("[soak] http requests %d, p99 under %s s" % (total, le))
    for f in faults[:40]:
        print("[soak] FAULT " + f)
    if len(faults) > 40:
        print("[soak] ... and %d more faults" % (len(faults) - 40))
    print("[soak] %s" % ("pass" if not faults else "FAILED"))
    return 0 if not faults else 1


def main(argv):
    if len(argv) >= 4 and argv[1] == "read-coins":
        read_coins(argv[2], argv[3])
        return 0
    if len(argv) >= 3 and argv[1] == "judge":
        fee = int(argv[argv.index("--fee") + 1]) if "--fee" in argv else 100
        return judge(argv[2], fee, "--divergences-reported" not in argv)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
