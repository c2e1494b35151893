"""The real orvmail program on its own data folder, and orvmail-cli to read that folder's
store the way a user's script would."""
import email
import pwd
import email.policy
import os
import signal
import subprocess


class DataFolder:
    """A fresh data folder (ORVAN_MAIL_HOME) with the demo's sample messages and settings."""

    def __init__(self, root, build):
        self.root = root
        self.home = os.path.join(root, "data")
        self.build = build
        os.makedirs(self.home, mode=0o700)

    def environment(self, **extra):
        env = dict(os.environ)
        for name in ("QTWEBENGINE_DISABLE_SANDBOX", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS",
                     "ORV_WIDGET_GEOMETRY_FILE", "XDG_RUNTIME_DIR"):
            env.pop(name, None)
        env.update(ORVAN_MAIL_HOME=self.home, XDG_DATA_HOME=os.path.join(self.root, "xdg-data"),
                   XDG_CONFIG_HOME=os.path.join(self.root, "xdg-config"),
                   XDG_CACHE_HOME=os.path.join(self.root, "xdg-cache"),
                   HOME=os.path.join(self.root, "home"), LC_ALL="C.UTF-8", LANG="C.UTF-8")
        env.update(extra)
        return env

    def fill_with_demo(self, source_dir):
        subprocess.run([self.build.demo_fill, os.path.join(source_dir, "assets", "demo",
                                                           "messages.txt")],
                       check=True, env=self.environment(), stdout=subprocess.DEVNULL, timeout=60)

    def cli(self, *args, stdin=None):
        done = subprocess.run([self.build.cli, *args], env=self.environment(), input=stdin,
                              capture_output=True, timeout=60)
        if done.returncode != 0:
            raise RuntimeError("orvmail-cli %s failed: %s" % (" ".join(args),
                                                             done.stderr.decode(errors="replace")))
        return done.stdout

    def messages(self, folder):
        """(number, read, sender, subject) of each message of the folder, from the store."""
        rows = []
        for line in self.cli("list", folder).decode("utf-8", "replace").splitlines():
            fields = line.split("\t")
            if len(fields) >= 6:
                rows.append((fields[0], fields[1] == "R", fields[4], fields[5]))
        return rows

    def message(self, folder, subject_part):
        """The last message whose subject contains the text, parsed from its stored source;
        its .raw holds the header lines as they stand in the source, encoded words and all."""
        found = [row for row in self.messages(folder) if subject_part in row[3]]
        if not found:
            return None
        source = self.cli("show", folder, found[-1][0])
        message = email.message_from_bytes(source, policy=email.policy.default)
        message.raw = email.message_from_bytes(source, policy=email.policy.compat32)
        return message

    def seed_setting(self, name, value):
        """Writes a general setting into the settings file before the program starts, as a
        settings file brought from another machine holds it."""
        path = os.path.join(self.home, "user.reg")
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        section = lines.index("[HKEY_CURRENT_USER\\Software\\Kelbrun\\ORVAN Mail]")
        lines.insert(section + 1, '"%s"="%s"' % (name, value))
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))

    def settings_files(self):
        """Name and bytes of each settings file (the registry files) of the data folder."""
        return {name: open(os.path.join(self.home, name), "rb").read()
                for name in sorted(os.listdir(self.home)) if name.endswith(".reg")}


def run_as(user):
    """The command prefix that runs a program as that user, with the user's own group."""
    entry = pwd.getpwnam(user)
    return ["setpriv", "--reuid", str(entry.pw_uid), "--regid", str(entry.pw_gid),
            "--clear-groups", "--"]


class Build:
    def __init__(self, orvmail, cli, demo_fill):
        self.orvmail = orvmail
        self.cli = cli
        self.demo_fill = demo_fill


class RunningProgram:
    """orvmail on the virtual display, its output kept in a file for failure reports."""

    def __init__(self, data, display, geometry_file, log_path, user=None, extra_env=None):
        env = data.environment(DISPLAY=display, QT_QPA_PLATFORM="xcb",
                               ORV_WIDGET_GEOMETRY_FILE=geometry_file, **(extra_env or {}))
        command = [data.build.orvmail]
        if user is not None:
            command = run_as(user) + command
        self.log_path = log_path
        self.log = open(log_path, "wb")
        self.process = subprocess.Popen(command, env=env, stdout=self.log, stderr=subprocess.STDOUT,
                                        start_new_session=True)

    def alive(self):
        return self.process.poll() is None

    def output_tail(self, lines=8):
        with open(self.log_path, "rb") as f:
            text = f.read().decode("utf-8", "replace")
        return "\n".join(text.splitlines()[-lines:])

    def stop(self):
        if self.alive():
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait(timeout=15)
        self.log.close()
