"""What the browsers' protocol clients (cdp.py, bidi.py, webdriver.py)
share: collecting a socket's events, waiting for the page, ending what they
started."""
import json
import os
import signal
import subprocess
import time


def drain(ws, events, wait=0.01):
    """Appends to events what arrived on ws while nothing was sent."""
    import websocket  # python3-websocket; WebDriver's client has no socket
    ws.settimeout(wait)
    try:
        while True:
            events.append(json.loads(ws.recv()))
    except websocket.WebSocketTimeoutException:
        pass
    finally:
        ws.settimeout(60)


def exchange(client, method, params):
    """Sends a request over client.ws, as DevTools and WebDriver BiDi both
    frame them (JSON with an id), and returns its answer; the messages that
    come before it are events, kept in client.events."""
    client.next_id += 1
    my_id = client.next_id
    client.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
    while True:
        msg = json.loads(client.ws.recv())
        if msg.get("id") == my_id:
            return msg
        client.events.append(msg)


def wait_for(evaluate, expr, timeout=10.0, step=0.02):
    """evaluate(expr)'s first true value, polled until timeout."""
    deadline = time.time() + timeout
    while True:
        value = evaluate(expr)
        if value:
            return value
        if time.time() > deadline:
            raise TimeoutError("%s still false after %.0f s" % (expr, timeout))
        time.sleep(step)


def end(proc, wait=10):
    """Ends proc, asked first, killed if it does not go in wait seconds."""
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(wait)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def end_group(proc, wait=10):
    """Ends proc's process group: a browser's helpers can outlive it by a
    moment and still write into its profile, which the caller removes."""
    deadline = time.time() + wait
    try:
        while time.time() < deadline:
            os.killpg(proc.pid, signal.SIGTERM)
            time.sleep(0.05)
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def sound_server(home, log):
    """A sound server of its own whose output goes nowhere, at the pace of
    a sound card (PulseAudio's null sink), for a browser on a machine with
    no sound card: Firefox plays sound only through a server, and WebKit's
    GStreamer without one falls back on whatever sink it finds, which now
    and then never plays. Returns the process and its socket's path."""
    os.makedirs(os.path.join(home, "run"))
    socket = os.path.join(home, "socket")
    proc = subprocess.Popen(
        ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--realtime=no",
         "--high-priority=no", "-L", "module-native-protocol-unix socket=%s auth-anonymous=1" % socket,
         "-L", "module-null-sink sink_name=nowhere"],
        stdout=log, stderr=subprocess.STDOUT, start_new_session=True,
        env=dict(os.environ, HOME=home, XDG_RUNTIME_DIR=os.path.join(home, "run"), TMPDIR=home))
    deadline = time.time() + 20
    while not os.path.exists(socket):
        if proc.poll() is not None or time.time() > deadline:
            end(proc, 5)
            raise RuntimeError("pulseaudio did not start (see %s)" % log.name)
        time.sleep(0.05)
    return proc, socket
