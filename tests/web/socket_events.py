"""What the browsers' protocol clients (cdp.py, bidi.py) share: collecting
the events a socket holds."""
import json

import websocket  # python3-websocket


def drain(ws, events, wait=0.01):
    """Appends to events what arrived on ws while nothing was sent."""
    ws.settimeout(wait)
    try:
        while True:
            events.append(json.loads(ws.recv()))
    except websocket.WebSocketTimeoutException:
        pass
    finally:
        ws.settimeout(60)
