#!/usr/bin/env python3
"""The optimiser's trials on a Dask cluster.

The program starts this client with one end of a socket pair as its standard input and output.
The first line names the cluster and the model:

  {"scheduler": "tls://host:8786", "tls": {"ca": ..., "cert": ..., "key": ...},
   "model": "/tmp/.../trial.KVsim", "opt": "/tmp/.../trial.KVopt",
   "runner": "/path/to/kovarun", "timeout": 10000, "patience": 15000}

The client connects (with the TLS files when given), sends the model and its optimisation file to
every worker once, and answers {"ready": true, "width": N} (N: the cluster's worker threads) or
{"error": "..."} before it ends. Then every line is a trial request of the program's own format;
each becomes a task on the cluster, and its answer line is written back as soon as it is in, in
whatever order. A task runs the headless runner kovarun --trials on a worker (KOVA_KOVARUN in the
worker's environment names it; else the program's own path) and keeps it for the next task of the
same model in that worker thread. A runner that ends or says nothing for longer than the patience
fails its task; the task is tried once more, and a second failure answers the trial as failed.
The client ends when its input ends.
"""

import json
import os
import select
import subprocess
import sys
import threading
import uuid

LOST = "优化试验的工作进程异常结束或无响应，重试一次仍未完成，该试验失败！"


def say(stream, obj):
    stream.write(json.dumps(obj, ensure_ascii=False) + "\n")
    stream.flush()


def run_trial(files, digest, runner, timeout, patience, request):
    """On a worker: one trial through a kovarun of this thread, started once per model."""
    import hashlib  # noqa: F401  (the function travels by value; keep its imports inside)
    import tempfile
    from distributed import get_worker

    worker = get_worker()
    cache = worker.__dict__.setdefault("_kova_trials", {})
    key = (digest, threading.get_ident())
    proc = cache.get(key)
    if proc is None or proc.poll() is not None:
        folder = worker.__dict__.get("_kova_folder")
        if folder is None:
            folder = tempfile.mkdtemp(prefix="kova-trials-")
            worker.__dict__["_kova_folder"] = folder
        base = os.path.join(folder, digest)
        if not os.path.exists(base + ".KVsim"):
            for ext, data in ((".KVopt", files[1]), (".KVsim", files[0])):
                with open(base + ext + ".part", "wb") as f:
                    f.write(data)
                os.replace(base + ext + ".part", base + ext)
        program = os.environ.get("KOVA_KOVARUN") or runner
        proc = subprocess.Popen([program, "--trials", "--script-timeout", str(timeout), base + ".KVsim"],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        cache[key] = proc
        if not _answer(proc, None, max(60000, patience)):
            _end(cache, key)
            raise RuntimeError("the trial runner did not start")
    proc.stdin.write(request.encode("utf-8") + b"\n")
    proc.stdin.flush()
    line = _answer(proc, json.loads(request)["id"], patience)
    if line is None:
        _end(cache, key)
        raise RuntimeError("the trial runner ended or went silent")
    return line


def _end(cache, key):
    proc = cache.pop(key, None)
    if proc is not None:
        proc.kill()
        proc.wait()


def _answer(proc, ident, patience):
    """The runner's answer line to ident (or its ready line for None); None when lost."""
    buffer = b""
    fd = proc.stdout.fileno()
    while True:
        ready, _, _ = select.select([fd], [], [], patience / 1000.0)
        if not ready:
            return None
        chunk = os.read(fd, 65536)
        if not chunk:
            return None
        buffer += chunk
        while b"\n" in buffer:
            text, buffer = buffer.split(b"\n", 1)
            obj = json.loads(text)
            if ident is None and obj.get("ready"):
                return text.decode("utf-8")
            if ident is not None and obj.get("id") == ident:
                return text.decode("utf-8")


def handshake(address, security, seconds):
    """One TLS handshake with a tls:// scheduler, as the client makes it: the client retries a
    refused handshake until its timeout and then tells only that it timed out, so a certificate
    either side does not trust is told here at once, with the reason."""
    import socket
    import ssl
    from urllib.parse import urlsplit

    url = urlsplit(address)
    context = security.get_connection_args("client")["ssl_context"]
    try:
        raw = socket.create_connection((url.hostname, url.port or 8786), timeout=seconds)
    except OSError:
        return  # nobody there: the client tells it
    try:
        try:
            tls = context.wrap_socket(raw, server_hostname=url.hostname)
        except ssl.SSLCertVerificationError as e:
            raise RuntimeError("调度器的证书未能通过所给CA证书的验证（%s），请核查TLS设置" % e.verify_message) from e
        except (ssl.SSLError, OSError) as e:
            raise RuntimeError("与调度器的TLS握手失败（%s），请核查TLS设置" % (getattr(e, "reason", None) or e)) from e
        with tls:
            # The scheduler speaks first; a certificate of ours that it refuses comes back as an alert.
            tls.settimeout(min(seconds, 5))
            try:
                tls.recv(1)
            except socket.timeout:
                pass
            except ssl.SSLError as e:
                raise RuntimeError("调度器不接受本程序的证书（%s），请核查TLS设置" % (e.reason or e)) from e
    finally:
        raw.close()


def connect(config):
    from distributed import Client
    from distributed.security import Security

    tls = config.get("tls") or {}
    security = None
    seconds = config.get("connect", 20)
    if any(tls.get(k) for k in ("ca", "cert", "key")):
        security = Security(tls_ca_file=tls.get("ca") or None, tls_client_cert=tls.get("cert") or None,
                            tls_client_key=tls.get("key") or None, require_encryption=True)
        if config["scheduler"].startswith("tls://"):
            handshake(config["scheduler"], security, seconds)
    return Client(config["scheduler"], security=security, timeout=seconds)


def main():
    import hashlib

    from distributed import as_completed

    stdin = sys.stdin
    stdout = sys.stdout
    config = json.loads(stdin.readline())
    try:
        client = connect(config)
        # A scheduler says it is there before its workers have told it they are: the files go to
        # every worker it knows, so wait within the connect time for one at least.
        seconds = config.get("connect", 20)
        try:
            client.wait_for_workers(1, timeout=seconds)
        except Exception as e:  # noqa: BLE001 (the time ran out: Dask's own words are English)
            raise RuntimeError("调度器在%s秒内没有可用的工作进程" % seconds) from e
        with open(config["model"], "rb") as f:
            model = f.read()
        with open(config["opt"], "rb") as f:
            opt = f.read()
        digest = hashlib.sha256(model + b"\0" + opt).hexdigest()[:32]
        files = client.scatter((model, opt), broadcast=True)
        width = sum(w.get("nthreads", 1) for w in client.scheduler_info()["workers"].values())
    except Exception as e:  # noqa: BLE001 (every failure to reach the cluster is told the same way)
        say(stdout, {"error": str(e)})
        return 1
    say(stdout, {"ready": True, "width": max(1, width)})

    lock = threading.Lock()
    session = uuid.uuid4().hex[:12]

    def answer(ident):
        def done(future):
            try:
                line = future.result()
            except Exception:  # noqa: BLE001 (a lost runner, twice, or the task cancelled)
                line = json.dumps({"id": ident, "outcome": "failed", "value": "0", "messages": [LOST]},
                                  ensure_ascii=False)
            with lock:
                stdout.write(line + "\n")
                stdout.flush()
        return done

    kept = []
    for text in stdin:
        text = text.strip()
        if not text:
            continue
        ident = json.loads(text)["id"]
        future = client.submit(run_trial, files, digest, config["runner"], config["timeout"], config["patience"],
                               text, key="kova-trial-%s-%d" % (session, ident), retries=1, pure=False)
        future.add_done_callback(answer(ident))
        kept.append(future)
        kept = [f for f in kept if not f.done()]
    client.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
