#!/usr/bin/env python3
"""Writes the binary seed inputs of fuzz/corpus/ (protobuf frames, WebSocket frames, backend requests).
The text seeds (TOML, JSON, prefs) are checked in as they are. Run from anywhere: python3 fuzz/make_seeds.py"""
import json
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def varint(n):
    out = bytearray()
    while True:
        b = n & 0x7F
        n >>= 7
        if n:
            out.append(b | 0x80)
        else:
            out.append(b)
            return bytes(out)


def field(number, wire_type, payload):
    key = varint((number << 3) | wire_type)
    if wire_type == 0:
        return key + varint(payload)
    return key + varint(len(payload)) + payload  # length-delimited


def zigzag(n):
    return (n << 1) ^ (n >> 31)


def floats(*values):
    return field(5, 2, b"".join(struct.pack("<f", v) for v in values))


def value(kind, body=b""):
    return (field(1, 0, kind) if kind else b"") + body


VALUES = {
    "none": value(0),
    "int": value(1, field(2, 0, zigzag(-7))),
    "bool": value(2, field(3, 0, 1)),
    "string": value(3, field(4, 2, b"1-12.5")),
    "vector": value(4, floats(0.5, -1.25, 0.0)),
    "quaternion": value(5, floats(0.0, 0.7071, 0.0, 0.7071)),
    "strike": value(6, floats(1.0, 0.0, 0.0, 0.0, 0.1, 0.0)),
    "ball_states": value(6, floats(*[float(i) for i in range(48 * 3)])),
    "bad_count": value(4, floats(1.0, 2.0)),
}
# The event code each seed value is sent with (first byte of a payload_value input).
CODES = {"none": 10, "int": 14, "bool": 21, "string": 199, "vector": 8, "quaternion": 7, "strike": 0,
         "ball_states": 5, "bad_count": 8}


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def prop(key, v):
    return field(1, 2, key) + field(2, 2, v)


def room(number, body):
    return b"\x00" + field(number, 2, body)


def chat(number, body):
    return b"\x01" + field(number, 2, body)


def ws_frame(opcode, payload, fin=True, mask=b"\x12\x34\x56\x78"):
    head = bytes([(0x80 if fin else 0) | opcode])
    n = len(payload)
    if n < 126:
        head += bytes([0x80 | n])
    elif n <= 0xFFFF:
        head += bytes([0x80 | 126]) + struct.pack(">H", n)
    else:
        head += bytes([0x80 | 127]) + struct.pack(">Q", n)
    masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
    return head + mask + masked


def main():
    for name, v in VALUES.items():
        write("payload_value", name, bytes([CODES[name]]) + v)

    write("wire_envelope", "raise_strike", room(8, field(1, 0, 0) + field(2, 2, VALUES["strike"])))
    write("wire_envelope", "event_ball_states",
          room(40, field(1, 0, 5) + field(2, 2, VALUES["ball_states"]) + field(3, 0, 2)))
    write("wire_envelope", "set_properties",
          room(7, field(1, 2, prop(b"table", VALUES["int"])) + field(1, 2, prop(b"cue", VALUES["string"]))))
    options = field(1, 0, 2) + field(2, 0, 1) + field(3, 0, 1) + field(4, 2, prop(b"table", VALUES["int"])) + \
        field(5, 2, b"table")
    write("wire_envelope", "create_room", room(4, field(1, 2, b"room-1") + field(2, 2, options) + field(3, 2, b"ann")))
    auth = field(1, 2, b"5d0c8e7a") + field(2, 2, b"1.0") + field(3, 2, b"player-1") + \
        field(4, 2, field(1, 2, b"Token") + field(2, 2, b"abc"))
    write("wire_envelope", "authenticate", room(1, auth))
    write("wire_envelope", "room_joined",
          room(36, field(1, 2, b"room-1") + field(2, 0, 1) + field(3, 2, field(1, 0, 1) + field(2, 2, b"ann")) +
               field(4, 2, prop(b"table", VALUES["int"])) + field(5, 0, 2)))
    write("wire_envelope", "chat_send_private", chat(6, field(1, 2, b"player-2") + field(2, 2, b"hello")))
    write("wire_envelope", "chat_subscribe", chat(2, field(1, 2, b"lobby") + field(1, 2, b"table-4")))

    write("ws_frame", "binary_message", b"\x30" + ws_frame(2, VALUES["strike"]))
    write("ws_frame", "text_then_ping", b"\x01" + ws_frame(1, b"hello") + ws_frame(9, b"ping"))
    write("ws_frame", "fragmented",
          b"\x0f" + ws_frame(2, b"first-", fin=False) + ws_frame(10, b"") + ws_frame(0, b"second", fin=True))
    write("ws_frame", "close_with_reason", b"\x22" + ws_frame(8, struct.pack(">H", 1000) + b"bye"))
    write("ws_frame", "length_16", b"\x0f" + ws_frame(2, bytes(300)))
    write("ws_frame", "too_big", b"\x00" + ws_frame(2, bytes(200)))

    ops = ["LoginWithCustomID", "LoginWithEmailAddress", "RegisterUser", "LoginWithSocialToken",
           "SendAccountRecoveryEmail", "ResetPassword", "UpdateUserTitleDisplayName", "UpdateUserData",
           "GetUserData", "GetFriendsList", "AddFriend", "RemoveFriend", "GetRealtimeToken", "Logout"]
    session = 0x40
    bodies = {
        "LoginWithCustomID": {"titleId": "B71E4", "customId": "device-1", "createAccount": True},
        "LoginWithEmailAddress": {"titleId": "B71E4", "email": "ann@example.com", "password": "secret1"},
        "RegisterUser": {"titleId": "B71E4", "username": "ann", "email": "ann@example.com", "password": "secret1",
                         "displayName": "Ann", "requireBothUsernameAndEmail": True},
        "LoginWithSocialToken": {"titleId": "B71E4", "accessToken": "tok", "createAccount": True},
        "SendAccountRecoveryEmail": {"titleId": "B71E4", "email": "ann@example.com"},
        "ResetPassword": {"token": "abc-123", "password": "secret2"},
        "UpdateUserTitleDisplayName": {"displayName": "Annie"},
        "UpdateUserData": {"data": {"coins": "100", "cue": "3"}, "permission": "public"},
        "GetUserData": {"playerId": "", "keys": ["coins"]},
        "GetFriendsList": {"includeSocialFriends": True},
        "AddFriend": {"friendPlayerId": "0123456789ABCDEF"},
        "RemoveFriend": {"friendPlayerId": "0123456789ABCDEF"},
        "GetRealtimeToken": {"applicationId": "5d0c8e7a-3f41-4b6e-9a2d-7c18e0b4f953"},
        "Logout": {},
    }
    for i, op in enumerate(ops):
        flags = i | (session if i >= 6 else 0)
        write("backend_api", op, bytes([flags]) + json.dumps(bodies[op]).encode())
    write("backend_api", "ResetPassword_form", bytes([5 | 0x80]) + b"token=abc-123&password=secret%202")
    write("backend_api", "ResetPassword_page", bytes([5 | 0x20]) + b"")
    write("backend_api", "named_path", bytes([14 | 0x20]) + b"ResetPassword?token=abc_123\n")
    write("backend_api", "unknown_operation", bytes([15]) + b"NoSuchThing\n{}")


if __name__ == "__main__":
    main()
