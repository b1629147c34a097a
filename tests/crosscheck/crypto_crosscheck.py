#!/usr/bin/python3
"""Cross-checks the host's encrypted data file and backup against independent implementations
of the same standards: Argon2id from argon2-cffi, AES-256-GCM from pyca/cryptography.

Each direction is checked: files written by the host (through the crypto_vectors tool) are read
here, and files written here are read by the host.

usage: crypto_crosscheck.py PATH/TO/crypto_vectors
Needs Debian's python3-argon2 and python3-cryptography (run with /usr/bin/python3).
"""

import base64
import os
import secrets
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from argon2.low_level import Type, hash_secret_raw
from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

TOOL = None  # set in main()

ALPHABET = "ABCDEFGHJKMNPQRSTUVWXYZ23456789"
STORE_MAGIC = b"KVNENC1"
BACKUP_MAGIC = b"KVNBAK1"


def derive_key(secret: str, salt: bytes) -> bytes:
    # Argon2id v0x13, 64 MiB, 3 passes, 1 lane, 32 bytes; no secret value, no associated data.
    return hash_secret_raw(
        secret.encode("utf-8"), salt, time_cost=3, memory_cost=65536, parallelism=1,
        hash_len=32, type=Type.ID, version=19)


def new_code() -> str:
    symbols = "".join(secrets.choice(ALPHABET) for _ in range(24))
    return "-".join(symbols[i:i + 4] for i in range(0, 24, 4))


def sample_json(size_hint: int) -> bytes:
    body = "Xin chào, hóa đơn 10.000 ₫ " * (size_hint // 30 + 1)
    return ('{"note":"' + body[:size_hint] + '"}').encode("utf-8")


def write_store(key: bytes, code: str, plaintext: bytes) -> bytes:
    salt = os.urandom(16)
    wrap_nonce, data_nonce = os.urandom(12), os.urandom(12)
    wrapped = AESGCM(derive_key(code, salt)).encrypt(wrap_nonce, key, None)
    sealed = AESGCM(key).encrypt(data_nonce, plaintext, None)
    return STORE_MAGIC + b"\x01" + salt + wrap_nonce + wrapped + data_nonce + sealed


def write_backup(password: str, plaintext: bytes) -> bytes:
    salt, nonce = os.urandom(16), os.urandom(12)
    sealed = AESGCM(derive_key(password, salt)).encrypt(nonce, plaintext, None)
    return BACKUP_MAGIC + b"\x01" + salt + nonce + sealed


class CrossCheck(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = Path(self._dir.name)

    def tearDown(self):
        self._dir.cleanup()

    def path(self, name: str) -> str:
        return str(self.dir / name)

    def tool(self, *args: str) -> str:
        done = subprocess.run([TOOL, *args], capture_output=True, check=False)
        if done.returncode != 0:
            raise AssertionError(f"crypto_vectors {args[0]} failed: {done.stderr.decode()}")
        return done.stdout.decode()

    def tool_error(self, *args: str) -> str:
        done = subprocess.run([TOOL, *args], capture_output=True, check=False)
        self.assertEqual(done.returncode, 1, "expected the host to refuse")
        return done.stderr.decode().strip()

    def test_host_store_opens_here(self):
        key, code, plaintext = os.urandom(32), new_code(), sample_json(300)
        Path(self.path("plain")).write_bytes(plaintext)
        self.tool("seal-store", key.hex(), code, self.path("plain"), self.path("enc"))
        file = Path(self.path("enc")).read_bytes()

        self.assertEqual(file[:8], STORE_MAGIC + b"\x01")
        self.assertEqual(len(file), 96 + len(plaintext) + 16)
        salt, wrap_nonce, wrapped = file[8:24], file[24:36], file[36:84]
        data_nonce, sealed = file[84:96], file[96:]
        self.assertEqual(AESGCM(derive_key(code, salt)).decrypt(wrap_nonce, wrapped, None), key)
        self.assertEqual(AESGCM(key).decrypt(data_nonce, sealed, None), plaintext)

        # A save by the host keeps bytes 0..83 and seals the new data under the same key.
        newer = sample_json(40)
        Path(self.path("newer")).write_bytes(newer)
        self.tool("reseal-store", key.hex(), self.path("enc"), self.path("newer"), self.path("enc2"))
        resealed = Path(self.path("enc2")).read_bytes()
        self.assertEqual(resealed[:84], file[:84])
        self.assertEqual(AESGCM(key).decrypt(resealed[84:96], resealed[96:], None), newer)

    def test_store_written_here_opens_in_host(self):
        key, code, plaintext = os.urandom(32), new_code(), sample_json(500)
        Path(self.path("enc")).write_bytes(write_store(key, code, plaintext))

        self.tool("open-store", key.hex(), self.path("enc"), self.path("out1"))
        self.assertEqual(Path(self.path("out1")).read_bytes(), plaintext)

        printed = self.tool("recover-store", code, self.path("enc"), self.path("out2"))
        self.assertEqual(printed.strip(), key.hex())
        self.assertEqual(Path(self.path("out2")).read_bytes(), plaintext)

        self.assertEqual(
            self.tool_error("recover-store", code.lower(), self.path("enc"), self.path("out3")),
            "that recovery code does not match this file")

    def test_host_backup_opens_here(self):
        # Three consecutive lengths: the raw form ends on each Base64 remainder (0, 1, 2 bytes).
        for pad in range(3):
            plaintext = sample_json(30) + b" " * pad
            password = "mật khẩu " + secrets.token_hex(4)
            Path(self.path("plain")).write_bytes(plaintext)
            self.tool("encrypt-backup", password, self.path("plain"), self.path("b64"))
            text = Path(self.path("b64")).read_text("ascii")

            self.assertRegex(text, r"^S1ZOQkFL[A-Za-z0-9+/]*={0,2}$")
            raw = base64.b64decode(text, validate=True)
            self.assertEqual(base64.b64encode(raw).decode(), text)
            self.assertEqual(raw[:8], BACKUP_MAGIC + b"\x01")
            key = derive_key(password, raw[8:24])
            self.assertEqual(AESGCM(key).decrypt(raw[24:36], raw[36:], None), plaintext)
            with self.assertRaises(InvalidTag):
                AESGCM(derive_key(password + " ", raw[8:24])).decrypt(raw[24:36], raw[36:], None)

    def test_backup_written_here_opens_in_host(self):
        for pad in range(3):
            plaintext = sample_json(30) + b" " * pad
            password = "pass " + secrets.token_hex(4)
            Path(self.path("b64")).write_text(
                "\n " + base64.b64encode(write_backup(password, plaintext)).decode() + "\n", "ascii")

            self.tool("decrypt-backup", password, self.path("b64"), self.path("out"))
            self.assertEqual(Path(self.path("out")).read_bytes(), plaintext)
            self.assertEqual(
                self.tool_error("decrypt-backup", password.upper(), self.path("b64"),
                                self.path("out")),
                "wrong password for this backup")

    def test_recovery_code_shape(self):
        for _ in range(20):
            code = self.tool("recovery-code").strip()
            self.assertRegex(code, r"^([A-HJKMNP-Z2-9]{4}-){5}[A-HJKMNP-Z2-9]{4}$")


def main() -> int:
    global TOOL
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    TOOL = os.path.abspath(sys.argv[1])
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(CrossCheck)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
