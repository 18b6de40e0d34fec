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
same model in that worker thread: one runner a thread at most, each on a copy of the model in a
folder of its own in the worker's directory. A task of another model ends the thread's runner
first, and the worker's closing ends them all; a runner's copy goes with it. A runner that ends or
says nothing for longer than the patience fails its task; the task is tried once more, and a
second failure answers the trial as failed. A scheduler that is lost cancels the tasks: that is
told once, as {"error": "..."}, and no trial is answered after it. The client ends when its input
ends.
"""

import json
import os
import re
import select
import shutil
import subprocess
import sys
import threading
import uuid

LOST = "优化试验的工作进程异常结束或无响应，重试一次仍未完成，该试验失败！"
SCHEDULER_LOST = "与优化试验分布式调度器的连接已中断"
RUNNERS = "_kova_runners"  # the worker's Runners, in its __dict__


def say(stream, obj):
    stream.write(json.dumps(obj, ensure_ascii=False) + "\n")
    stream.flush()


class Runner:
    """One kovarun --trials of a worker thread, on its own copy of one model."""

    def __init__(self, digest, folder, proc):
        self.digest = digest
        self.folder = folder
        self.proc = proc

    def end(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


class Runners:
    """The runners of one worker, by worker thread."""

    def __init__(self, folder):
        self.folder = folder
        self.lock = threading.Lock()
        self.by_thread = {}
        self.closed = False

    def runner(self, digest, files, program, timeout, patience):
        """This thread's runner of the model, started when it has none of it (its other one ended
        first, and those of threads that are gone)."""
        ident = threading.get_ident()
        alive = {t.ident for t in threading.enumerate()}
        with self.lock:
            current = self.by_thread.get(ident)
            stale = [k for k, r in self.by_thread.items()
                     if k not in alive or (r is current and (r.digest != digest or r.proc.poll() is not None))]
            ended = [self.by_thread.pop(k) for k in stale]
            current = self.by_thread.get(ident)
        for r in ended:
            r.end()
        if current is None:
            current = self._start(digest, files, program, timeout, patience)
            with self.lock:
                kept = not self.closed
                if kept:
                    self.by_thread[ident] = current
            if not kept:
                current.end()
                raise RuntimeError("the worker is closing")
        return current

    def end(self, runner):
        with self.lock:
            for k in [k for k, r in self.by_thread.items() if r is runner]:
                del self.by_thread[k]
        runner.end()

    def end_all(self):
        with self.lock:
            self.closed = True
            ended = list(self.by_thread.values())
            self.by_thread.clear()
        for r in ended:
            r.end()

    def _start(self, digest, files, program, timeout, patience):
        import tempfile

        folder = tempfile.mkdtemp(prefix="kova-trials-", dir=self.folder)
        base = os.path.join(folder, "trial")
        try:
            for ext, data in ((".KVopt", files[1]), (".KVsim", files[0])):
                with open(base + ext, "wb") as f:
                    f.write(data)
            proc = subprocess.Popen([program, "--trials", "--script-timeout", str(timeout), base + ".KVsim"],
                                    stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        except BaseException:
            shutil.rmtree(folder, ignore_errors=True)
            raise
        runner = Runner(digest, folder, proc)
        if not _answer(proc, None, max(60000, patience)):
            runner.end()
            raise RuntimeError("the trial runner did not start")
        return runner


class Cleanup:
    """The worker plugin that ends the runners when the worker closes (a later client's
    registration of it replaces it on a running worker, which ends nothing)."""

    name = "kova-trials"

    def teardown(self, worker):
        if getattr(worker.status, "name", "") not in ("closing", "closing_gracefully", "closed", "failed"):
            return
        runners = worker.__dict__.get(RUNNERS)
        if runners is not None:
            runners.end_all()


def run_trial(files, digest, runner, timeout, patience, request):
    """On a worker: one trial through this thread's kovarun of the model."""
    from distributed import get_worker

    worker = get_worker()
    runners = worker.__dict__.setdefault(RUNNERS, Runners(worker.local_directory))
    program = os.environ.get("KOVA_KOVARUN") or runner
    current = runners.runner(digest, files, program, timeout, patience)
    try:
        current.proc.stdin.write(request.encode("utf-8") + b"\n")
        current.proc.stdin.flush()
        line = _answer(current.proc, json.loads(request)["id"], patience)
    except OSError:  # it ended before it took the request
        line = None
    if line is None:
        runners.end(current)
        raise RuntimeError("the trial runner ended or went silent")
    return line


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


def _reason(error):
    """The library's words, without the place in its source: "[SSL] PEM lib"."""
    return re.sub(r"\s*\(_ssl\.c:\d+\)$", "", str(error))


def check_tls(tls):
    """The TLS files read as the client will read them, each told by name when it cannot be: the
    library says only what went wrong, not in which file."""
    import ssl

    def context():
        return ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)

    ca, cert, key = tls.get("ca"), tls.get("cert"), tls.get("key")
    for path, what in ((ca, "CA证书文件"), (cert, "本程序的证书文件")):
        if not path:
            continue
        try:
            context().load_verify_locations(cafile=path)
        except (ssl.SSLError, OSError) as e:
            raise RuntimeError("%s %s 无法读取或不是PEM格式的证书（%s），请核查TLS设置" % (what, path, _reason(e))) from e
    if not cert:
        return
    try:
        context().load_cert_chain(cert, key or None)
    except ssl.SSLError as e:
        if getattr(e, "reason", None) == "KEY_VALUES_MISMATCH":
            raise RuntimeError("私钥文件 %s 与本程序的证书文件 %s 不匹配（%s），请核查TLS设置"
                               % (key or cert, cert, _reason(e))) from e
        if key:
            raise RuntimeError("私钥文件 %s 无法读取或不是PEM格式的私钥（%s），请核查TLS设置" % (key, _reason(e))) from e
        raise RuntimeError("本程序的证书文件 %s 中没有私钥（%s），请指定私钥文件或核查TLS设置" % (cert, _reason(e))) from e
    except OSError as e:
        raise RuntimeError("私钥文件 %s 无法读取（%s），请核查TLS设置" % (key or cert, _reason(e))) from e


def connect(config):
    from distributed import Client
    from distributed.security import Security

    tls = config.get("tls") or {}
    security = None
    seconds = config.get("connect", 20)
    if any(tls.get(k) for k in ("ca", "cert", "key")):
        check_tls(tls)
        security = Security(tls_ca_file=tls.get("ca") or None, tls_client_cert=tls.get("cert") or None,
                            tls_client_key=tls.get("key") or None, require_encryption=True)
        if config["scheduler"].startswith("tls://"):
            handshake(config["scheduler"], security, seconds)
    client = Client(config["scheduler"], security=security, timeout=seconds)
    client.register_worker_plugin(Cleanup(), name=Cleanup.name)
    return client


def main():
    import hashlib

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
    state = {"lost": False, "closing": False}

    def answer(ident):
        def done(future):
            with lock:
                if state["lost"] or state["closing"]:
                    return
                # Only a lost scheduler cancels our tasks (the client drops them to reconnect).
                if future.cancelled():
                    state["lost"] = True
                    say(stdout, {"error": SCHEDULER_LOST})
                    return
                try:
                    line = future.result()
                except Exception:  # noqa: BLE001 (a lost runner, twice)
                    line = json.dumps({"id": ident, "outcome": "failed", "value": "0", "messages": [LOST]},
                                      ensure_ascii=False)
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
    with lock:
        state["closing"] = True
    client.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
