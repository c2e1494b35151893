"""The steps of the newcomer's journey. Each one acts only through real pointer and key events
and checks what the user would find afterwards: messages in the store, the settings file,
what the mail and picture servers were asked."""
import email.header
import email.utils
import os
import pwd
import string
import time

from program import DataFolder, RunningProgram
from screen import Screen, Timeout, VirtualDisplay
from servers import DemoMailServers, PictureServer

DEMO_ADDRESS = "demo@mail.localhost"
# A name that needs quoting in a header: non-ASCII letters and a comma.
CC_NAME = "Müller, Jürgen"
SUBJECT = "Journey crew list"
ATTACHMENT_NAME = "crew-list.txt"
ATTACHMENT_TEXT = b"Picard\r\nRiker\r\nData\r\n"
PICTURE_SUBJECT = "Pictures from the observation deck"
# The filter rule made in the windows: mail whose subject holds the phrase goes to the folder.
RULE_NAME = "Shuttle reports"
RULE_PHRASE = "shuttle bay"
RULE_FOLDER, RULE_FOLDER_ROW = "Inbox-Projects", "Projects"
RULE_SUBJECT = "Weekly shuttle bay report"
# A font family that settings from another machine name and that is not installed here.
MISSING_FONT = "Courier New"
# The address folders of the address book: the contact to pick lies in the second one.
CONTACTS = {"Main": ("Ann Main", "ann@main.example"), "Crew": ("Worf Crew", "worf@crew.example")}


def registry_values(text):
    """{"[key] name": value} of a settings file in the registry editor's export format."""
    values, key, pending = {}, "", ""
    for line in text.decode("utf-8", "replace").splitlines():
        line = pending + line.strip()
        pending = ""
        if line.endswith("\\"):
            pending = line[:-1]
            continue
        if line.startswith("[") and line.endswith("]"):
            key = line
        elif "=" in line:
            name, value = line.split("=", 1)
            values["%s %s" % (key[1:-1].split("\\")[-1], name)] = value
    return values


class StepFailed(Exception):
    pass


def display_name(raw_name):
    """A name as a reader shows it: encoded words decoded."""
    return str(email.header.make_header(email.header.decode_header(raw_name)))


def picture_message(port):
    return ("From: Deck Officer <deck@starbase.example>\r\n"
            "To: demo@mail.localhost\r\n"
            "Subject: %s\r\n"
            "Date: Sat, 12 Dec 2026 10:00:00 +0000\r\n"
            "Message-ID: <journey-picture@starbase.example>\r\n"
            "MIME-Version: 1.0\r\n"
            "Content-Type: text/html; charset=us-ascii\r\n"
            "\r\n"
            "<html><body><p>The view tonight:</p>\r\n"
            "<img src=\"http://127.0.0.1:%d/pixel.png\" width=1 height=1 alt=\"deck\">\r\n"
            "</body></html>\r\n" % (PICTURE_SUBJECT, port)).encode()


def rule_message():
    return ("From: Bay Chief <bay@starbase.example>\r\n"
            "To: demo@mail.localhost\r\n"
            "Subject: %s\r\n"
            "Date: Sat, 12 Dec 2026 11:00:00 +0000\r\n"
            "Message-ID: <journey-rule@starbase.example>\r\n"
            "\r\n"
            "All shuttles accounted for.\r\n" % RULE_SUBJECT).encode()


class NewcomerJourney:
    def __init__(self, root, build, source_dir, user=None, screenshots=False):
        self.root = root
        self.screenshots = screenshots
        self.build = build
        self.source_dir = source_dir
        self.user = user
        os.makedirs(root, exist_ok=True)
        self.data = DataFolder(root, build)
        self.display = None
        self.servers = None
        self.pictures = None
        self.program = None
        self.screen = None
        self.problems = []

    # ---- setting up and tearing down ------------------------------------------------------
    def start(self):
        self.data.fill_with_demo(self.source_dir)
        for font in ("MsgFont", "MsgListFont"):
            self.data.seed_setting(font, MISSING_FONT)
        self.add_contacts()
        self.pictures = PictureServer()
        self.servers = DemoMailServers(self.source_dir, self.build.cli)
        self.servers.start(self.data.environment())
        self.attachment = os.path.join(self.root, ATTACHMENT_NAME)
        with open(self.attachment, "wb") as f:
            f.write(ATTACHMENT_TEXT)
        self.display = VirtualDisplay()
        self.display.add_keys(sorted(set(CC_NAME) - set(string.printable)))
        self.start_program()

    def start_reading_only(self):
        """The sample messages only, in a data folder that belongs to the other user."""
        self.data.fill_with_demo(self.source_dir)
        if self.user is not None:
            owner = pwd.getpwnam(self.user)
            for folder, _, files in os.walk(self.root):
                os.chown(folder, owner.pw_uid, owner.pw_gid)
                for name in files:
                    os.chown(os.path.join(folder, name), owner.pw_uid, owner.pw_gid)
        self.display = VirtualDisplay()
        self.start_program()

    def add_contacts(self):
        for folder, (name, address) in CONTACTS.items():
            path = os.path.join(self.root, folder + ".csv")
            with open(path, "w", encoding="utf-8") as f:
                f.write("Name,E-Mail\n%s,%s\n" % (name, address))
            self.data.cli("contacts", "import", path, folder)

    def start_program(self, **extra_env):
        geometry = os.path.join(self.root, "geometry.txt")
        if os.path.exists(geometry):
            os.remove(geometry)
        log = os.path.join(self.root, "orvmail-%d.log" % int(time.time() * 1000))
        self.program = RunningProgram(self.data, self.display.name, geometry, log, user=self.user,
                                      extra_env=extra_env)
        self.screen = Screen(self.display.name, geometry)
        self.screen.wait_still("ptExit", "frmOrvMail", timeout=60)
        self.screen.wait(lambda: self.screen.find("ptExit", "frmOrvMail").y >= 0,
                         "the main window's buttons to come in", 30)
        # A newcomer declines the offer to read the help page first.
        if self.wait_for_box(timeout=15, required=False):
            self.answer_box("No")

    def stop(self):
        if self.program:
            self.program.stop()
        if self.display:
            self.display.stop()
        if self.servers:
            self.servers.stop()
        if self.pictures:
            self.pictures.stop()

    def after_failure(self, step):
        """Keeps a picture of the screen when asked to, and brings the program back to its
        main window."""
        if self.screen and self.screenshots:
            picture = self.screen.screenshot(os.path.join(self.root, "failed-%s.png" %
                                                          step.replace(" ", "-")))
            if picture:
                print("     screen: %s" % picture)
        if self.program and not self.program.alive():
            print("     the program had ended (exit status %s); started again so that the journey "
                  "goes on" % self.program.process.returncode)
            self.start_program(QTWEBENGINE_DISABLE_SANDBOX="1")
            return
        self.close_windows()

    def close_windows(self):
        closers = [("frmOrvMsgBox", "shButton1"), ("frmServerSettings", "cmdCancel"),
                   ("frmOrvFileDialog", "cmdCancel"), ("frmAddressbook", "cmdClose"),
                   ("frmFolderDlg", "cmdCancel"), ("frmFilterSettings", "cmdCancel"),
                   ("frmFilters", "cmdCancel"), ("frmOptions", "cmdClose"),
                   ("frmSndRcv", "imCancel"),
                   ("frmSearch", "cmdCancel"), ("frmSearchResults", "cmdClose")]
        for _ in range(3):
            for window, button in closers:
                thing = self.screen.find(button, window)
                if thing:
                    self.screen.click(thing)
                    time.sleep(0.5)
            compose = self.screen.find("ptCancel", "frmNewMessage")
            if compose:
                self.screen.click(compose)
                answer = self.wait_for_box(timeout=5, required=False)
                if answer:
                    self.answer_box("Yes")

    # ---- the journey -------------------------------------------------------------------------
    def steps(self):
        return [("open a plain message", self.open_plain_message),
                ("open an HTML message", self.open_html_message),
                ("Get&Send fetches the new mail", self.get_new_mail),
                ("show remote pictures", self.show_remote_pictures),
                # Before anything is queued: later steps leave mail for addresses the demo
                # server refuses, and every Get&Send after them reports that.
                ("make a filter rule and receive through it", self.filter_rule),
                ("compose with a comma in a CC name and an attachment", self.compose_and_queue),
                ("send it", self.send_queued_message),
                ("fetch it back", self.fetch_it_back),
                ("reply", self.reply),
                ("forward", self.forward),
                ("search all folders and show a hit", self.search_all_folders),
                ("pick from the address book by keyboard", self.pick_from_address_book),
                ("open and close the settings without a change", self.settings_unchanged),
                ("account Test against a server that asks for a login", self.account_test),
                ("reply with the keyboard alone", self.keyboard_reply),
                ("send with the keyboard alone", self.keyboard_send),
                ("change a setting with the keyboard alone", self.keyboard_setting)]

    def reading_steps(self):
        return [("open a plain message", self.open_plain_message),
                ("open an HTML message", self.open_html_message)]

    # ---- helpers ---------------------------------------------------------------------------
    def expect(self, condition, message):
        if not condition:
            raise StepFailed(message)

    def note(self, condition, message):
        """A fault that the rest of the step can go on past: reported when the step ends."""
        if not condition:
            self.problems.append(message)

    def run_step(self, step):
        self.problems = []
        step()
        if self.problems:
            raise StepFailed("\n  ".join(self.problems))

    def click(self, name, window=None, timeout=30):
        thing = self.screen.wait_for(name, window, timeout=timeout)
        self.screen.click(thing)
        return thing

    def show_folder(self, folder):
        row = self.screen.wait_for("tvFolders", "frmOrvMail", kind="row", text=folder)
        self.screen.click(row)

    def open_message(self, subject, folder="Inbox"):
        self.show_folder(folder)
        row = self.screen.wait_for("lvMsgs", "frmOrvMail", kind="row", text=subject)
        self.screen.click(row)
        time.sleep(0.5)
        if self.screen.find("imReply", "frmOrvMail") is None:
            self.click("ptMFrame", "frmOrvMail")
        try:
            self.screen.wait_still("imReply", "frmOrvMail")
        except Timeout:
            self.expect_alive("opening %r" % subject)
            raise

    def wait_until_read(self, subject, what, folder="Inbox"):
        def read():
            return any(row[1] for row in self.data.messages(folder) if subject in row[3])

        try:
            self.screen.wait(read, "%s to be marked read in the store" % subject, 15)
        except Timeout:
            raise StepFailed("%s was clicked in the list, but the store never marked it read: "
                             "it was not shown" % what)

    def expect_alive(self, what):
        if not self.program.alive():
            raise StepFailed("the program ended while %s (exit status %s); its last words:\n%s" %
                             (what, self.program.process.returncode, self.program.output_tail()))

    def wait_for_box(self, timeout=30, required=True):
        try:
            return self.screen.wait_for("lblTitle", "frmOrvMsgBox", timeout=timeout)
        except Timeout:
            if required:
                raise
            return None

    def box_text(self):
        parts = [self.screen.find(name, "frmOrvMsgBox") for name in ("lblTitle", "lblPrompt")]
        return " / ".join(part.text for part in parts if part)

    def answer_box(self, caption):
        for thing in self.screen.things():
            if (thing.window == "frmOrvMsgBox" and thing.name.startswith("shButton") and
                    thing.text == caption):
                button = thing
                break
        else:
            raise StepFailed("the message box %r has no button %r" % (self.box_text(), caption))
        self.screen.click(button)
        self.screen.wait_gone("lblTitle", "frmOrvMsgBox", timeout=10)

    def send_message(self):
        """Send in the compose window; a reminder of a missing attachment is answered "Yes"
        (send all the same), as the text only quotes the word."""
        self.click("ptSend", "frmNewMessage")
        if self.wait_for_box(timeout=3, required=False):
            self.expect("Attachment forgotten" in self.box_text(),
                        "Send asked %r" % self.box_text())
            self.answer_box("Yes")
        self.screen.wait_gone("ptSend", "frmNewMessage", timeout=20)

    def dismiss_unasked_boxes(self, after):
        """Answers message boxes that nothing the user did calls for, and notes each."""
        while self.wait_for_box(timeout=3, required=False):
            self.note(False, "%s brought up the message %r" % (after, self.box_text()))
            buttons = [thing for thing in self.screen.things()
                       if thing.window == "frmOrvMsgBox" and thing.name.startswith("shButton")]
            self.answer_box(buttons[-1].text)

    def get_and_send(self, keys=None):
        """Clicks Get&Send (or presses its keys) and waits for the run's window to go; its
        error box is an error."""
        sessions = self.servers.pop3_sessions()
        if keys:
            self.screen.key(keys)
        else:
            self.click("ptDownload", "frmOrvMail")
        # A quick run may come and go between two looks at the screen; the POP3 server's log
        # tells that it happened.
        self.screen.wait(lambda: self.screen.find("lblTitle", "frmSndRcv") or
                         self.servers.pop3_sessions() > sessions, "a Get&Send run to start", 20)

        def finished():
            if self.screen.find("lblTitle", "frmSndRcv") is None:
                return "done"
            errors = self.screen.find("txtErrors", "frmSndRcv")
            if errors and self.screen.find("lvOrders", "frmSndRcv") is None:
                return "errors"
            return None

        outcome = self.screen.wait(finished, "the Get&Send run to end", 120)
        time.sleep(0.5)
        if outcome == "errors":
            text = self.screen.find("txtErrors", "frmSndRcv").text
            self.click("imCancel", "frmSndRcv")
            raise StepFailed("Get&Send ended with errors: %s" % text.strip())

    # ---- reading ---------------------------------------------------------------------------
    def open_plain_message(self):
        subject = "Welcome"
        self.open_message(subject)
        self.wait_until_read(subject, "the plain welcome message")
        self.expect_alive("showing a plain message")

    def open_html_message(self):
        subject = "Starbase Weekly"
        try:
            self.open_message(subject)
            self.screen.wait_for("wbMain", timeout=20)
            time.sleep(2)
        except (Timeout, StepFailed):
            pass
        self.expect_alive("showing an HTML message")
        self.expect(self.screen.find("wbMain"), "the HTML message was not shown in the web view")
        self.wait_until_read(subject, "the HTML newsletter")

    # ---- receiving -------------------------------------------------------------------------
    def get_new_mail(self):
        self.servers.deliver("1765533600.journey1.localhost", picture_message(self.pictures.port))
        self.get_and_send()
        subjects = [row[3] for row in self.data.messages("Inbox")]
        for expected in ("Fresh from the demo mail server", "Grüße aus dem Postfach",
                         PICTURE_SUBJECT):
            self.expect(any(expected in s for s in subjects),
                        "Get&Send did not store %r in the Inbox (Inbox holds %s)" %
                        (expected, subjects))
        self.expect(not self.pictures.requests,
                    "fetching mail already asked the picture server for %s" %
                    self.pictures.requests)

    def show_remote_pictures(self):
        self.open_message(PICTURE_SUBJECT)
        self.screen.wait_for("wbMain", timeout=20)
        time.sleep(2)
        self.expect(not self.pictures.requests,
                    "showing the message loaded remote pictures before the user allowed them: "
                    "%s" % self.pictures.requests)
        button = self.screen.wait_for("imShowRemotePictures", timeout=10)
        self.screen.click(button)
        try:
            self.screen.wait(lambda: self.pictures.requests, "the picture to be asked for", 15)
        except Timeout:
            raise StepFailed("a click on the middle of \"Show remote pictures\" loaded nothing: "
                             "the button does not answer where it is drawn (something covers "
                             "the bar)")
        time.sleep(1.5)
        self.expect(self.pictures.requests == ["/pixel.png"],
                    "after \"Show remote pictures\" the picture server was asked for %s, not "
                    "exactly the message's one picture" % self.pictures.requests)

    # ---- composing and sending ---------------------------------------------------------------
    def type_into(self, field, text, window="frmNewMessage", shows_text=True):
        """Types into an empty box. A box that shows another text afterwards is typed again
        once, as a user corrects a lost key; twice wrong is a fault."""
        thing = self.screen.wait_for(field, window)
        self.screen.click(thing)
        self.screen.type(text)
        if not shows_text:
            return
        for attempt in range(2):
            try:
                self.screen.wait(lambda: self.screen.find(field, window, text=text),
                                 "the box to show the text", 3)
                return
            except Timeout:
                if attempt == 0:
                    print("     (%s shows %r after typing %r: typed again)" %
                          (field, self.screen.find(field, window).text, text))
                    self.screen.key("ctrl+a")
                    self.screen.type(text)
        raise StepFailed("typing %r into %s gave %r" % (text, field,
                                                       self.screen.find(field, window).text))

    def compose_and_queue(self):
        self.click("ptNewMsg", "frmOrvMail")
        self.screen.wait_still("ptSend", "frmNewMessage")
        self.type_into("txtRecipient", DEMO_ADDRESS)
        if self.screen.find("txtCC", "frmNewMessage") is None:
            self.click("imCCBCC", "frmNewMessage")
        self.type_into("txtCC", '"%s" <%s>' % (CC_NAME, DEMO_ADDRESS))
        self.type_into("txtSubject", SUBJECT)
        self.type_into("txtMsg", "The crew list is attached.", shows_text=False)
        self.click("imAttach", "frmNewMessage")
        name_box = self.screen.wait_for("txtFileName", "frmOrvFileDialog")
        self.screen.click(name_box)
        self.screen.key("ctrl+a")
        self.screen.type(self.attachment)
        self.screen.key("Return")
        self.screen.wait_gone("txtFileName", "frmOrvFileDialog", timeout=10)
        self.send_message()
        queued = self.data.message("Outbox", SUBJECT)
        self.expect(queued is not None, "Send did not place the message in the Outbox")
        self.check_copy_recipient(queued, "the queued message")
        self.check_attachment(queued, "the queued message")

    def check_copy_recipient(self, message, what):
        """The CC header must be one address when split as RFC 5322 splits it (before any
        encoded word is decoded), with the name intact."""
        raw = message.raw.get("Cc", "")
        cc = [(display_name(name), address) for name, address in email.utils.getaddresses([raw])]
        self.note(cc == [(CC_NAME, DEMO_ADDRESS)],
                  "%s's CC header %r holds %d address(es) %r, not the one address %r: the name "
                  "with a comma is not written as a quoted phrase" %
                  (what, raw, len(cc), cc, (CC_NAME, DEMO_ADDRESS)))

    def check_attachment(self, message, what):
        parts = [part for part in message.iter_attachments()
                 if part.get_filename() == ATTACHMENT_NAME]
        self.note(parts, "%s carries no attachment %s" % (what, ATTACHMENT_NAME))
        content = parts[0].get_payload(decode=True) if parts else None
        self.note(not parts or content == ATTACHMENT_TEXT,
                    "%s's attachment reads %r, not %r" % (what, content, ATTACHMENT_TEXT))

    def send_queued_message(self):
        before = len(self.servers.smtp_commands())
        try:
            self.get_and_send()
        except StepFailed as error:
            self.note(False, str(error))
        commands = self.servers.smtp_commands()[before:]
        recipients = [c for c in commands if c.upper().startswith("RCPT TO")]
        wrong = [r for r in recipients if DEMO_ADDRESS not in r]
        self.note(recipients and not wrong,
                  "the SMTP session named the recipients %s: the CC name with a comma was split "
                  "into addresses" % recipients)
        outbox = [row[3] for row in self.data.messages("Outbox")]
        self.note(not any(SUBJECT in s for s in outbox),
                  "the message is still waiting in the Outbox after Get&Send")

    def fetch_it_back(self):
        outbox = [row[3] for row in self.data.messages("Outbox")]
        self.expect(not any(SUBJECT in s for s in outbox),
                    "nothing to fetch: the message never left the Outbox")
        if self.data.message("Inbox", SUBJECT) is None:
            self.get_and_send()
        received = self.data.message("Inbox", SUBJECT)
        self.expect(received is not None, "the sent message did not come back into the Inbox")
        self.check_copy_recipient(received, "the received message")
        self.check_attachment(received, "the received message")

    def message_to_answer(self):
        """The message that came back, or (when it never came) a sample with attachments."""
        if self.data.message("Inbox", SUBJECT) is not None:
            return SUBJECT
        print("     (the sent message never came back: answering a sample message instead)")
        return "Deck plans for the refit"

    def reply(self):
        subject = self.message_to_answer()
        original = self.data.message("Inbox", subject)
        self.open_message(subject)
        self.click("imReply", "frmOrvMail")
        self.screen.wait_still("ptSend", "frmNewMessage")
        self.send_message()
        reply = self.data.message("Outbox", "Re: " + subject)
        self.expect(reply is not None, "the reply did not reach the Outbox")
        sender = email.utils.getaddresses([str(original.get("From", ""))])[0][1]
        to = [address for _, address in email.utils.getaddresses([str(reply.get("To", ""))])]
        self.note(to == [sender], "the reply goes to %s, not to the sender %s" % (to, sender))

    def forward(self):
        subject = self.message_to_answer()
        original = self.data.message("Inbox", subject)
        self.open_message(subject)
        self.click("imForward", "frmOrvMail")
        self.screen.wait_still("ptSend", "frmNewMessage")
        self.type_into("txtRecipient", CONTACTS["Main"][1])
        self.send_message()
        forwarded = self.data.message("Outbox", "Fw: " + subject)
        self.expect(forwarded is not None, "the forwarded message did not reach the Outbox")

        def attachments(message):
            return [(part.get_filename(), part.get_payload(decode=True))
                    for part in message.iter_attachments()]

        self.note(attachments(forwarded) == attachments(original),
                  "the forwarded message carries the attachments %s, not the original's %s" %
                  ([name for name, _ in attachments(forwarded)],
                   [name for name, _ in attachments(original)]))

    # ---- address book ----------------------------------------------------------------------
    def bring_into_view(self, window, handle):
        """Drags a window that lies partly off the screen back by its title, as a user would,
        and notes the fault."""
        frame = self.screen.wait_still(window, window)
        screen_width, screen_height = self.screen.size()
        if frame.x >= 0 and frame.y >= 0 and frame.x + frame.width <= screen_width and \
                frame.y + frame.height <= screen_height:
            return
        self.note(False, "the window %s opened partly off the %dx%d screen at %d,%d (%dx%d): "
                  "some of its buttons cannot be reached" % (window, screen_width, screen_height,
                                                             frame.x, frame.y, frame.width,
                                                             frame.height))
        title = self.screen.wait_for(handle, window)
        start = title.x + 10, title.y + title.height // 2
        end = (start[0] - max(0, frame.x + frame.width - screen_width) - min(0, frame.x),
               start[1] - max(0, frame.y + frame.height - screen_height) - min(0, frame.y))
        self.screen.drag(start, end)
        self.screen.wait_still(window, window)

    def pick_from_address_book(self):
        subject = "Picked from the crew folder"
        self.click("ptNewMsg", "frmOrvMail")
        self.screen.wait_still("ptSend", "frmNewMessage")
        self.type_into("txtSubject", subject)
        self.click("imAB", "frmNewMessage")
        self.bring_into_view("frmAddressbook", "lblTitle")
        main = self.screen.wait_for("lstFolders", "frmAddressbook", kind="row", text="Main")
        self.screen.click(main)
        # From here on only keys: down to the next folder, over to its list, onto its contact.
        # Each waits for the program to have moved the keys, or under load they reach the
        # compose window that held them before the click.
        self.wait_focus("lstFolders", "frmAddressbook")
        self.screen.key("Down", "Tab")
        self.wait_focus("lvAddresses", "frmAddressbook")
        self.screen.key("Home")
        self.click("cmdAddTo", "frmAddressbook")
        self.click("cmdClose", "frmAddressbook")
        self.screen.wait_gone("cmdClose", "frmAddressbook", timeout=10)
        self.send_message()
        queued = self.data.message("Outbox", subject)
        self.expect(queued is not None, "the message did not reach the Outbox")
        to = [address for _, address in email.utils.getaddresses([str(queued.get("To", ""))])]
        name, address = CONTACTS["Crew"]
        self.note(to == [address],
                  "moving to the folder \"Crew\" with the arrow keys and picking its contact "
                  "addressed the message to %s instead of %s: the list did not follow the "
                  "folder chosen by keyboard" % (to, address))

    # ---- searching -------------------------------------------------------------------------
    def search_all_folders(self):
        """"All folders" lists a hit from a sub-folder; a double click on it shows the message
        in its folder, where it becomes read like any message shown."""
        subject = "Status of the hull"
        self.show_folder("Inbox")
        self.click("imSearch", "frmOrvMail")
        self.type_into("txtSubject", subject, window="frmSearch")
        self.click("chkAllFolders", "frmSearch")
        self.screen.wait(lambda: "c" in self.screen.find("chkAllFolders", "frmSearch").flags,
                         "\"All folders\" to be ticked", 10)
        self.click("cmdSearch", "frmSearch")
        try:
            row = self.screen.wait_for("lvResults", "frmSearchResults", kind="row", text=subject,
                                       timeout=20)
        except Timeout:
            raise StepFailed("searching all folders for the subject %r listed no hit" % subject)
        self.screen.double_click(row)
        self.wait_until_read(subject, "the message double-clicked in the search results",
                             folder="Inbox-Projects")
        self.click("cmdClose", "frmSearchResults")
        self.screen.wait_gone("cmdClose", "frmSearchResults", timeout=10)

    # ---- settings --------------------------------------------------------------------------
    def open_and_close_settings(self):
        self.click("ptOptions", "frmOrvMail")
        self.screen.wait_still("cmdClose", "frmOptions")
        self.click("cmdClose", "frmOptions")
        self.dismiss_unasked_boxes("closing the settings window without a change")
        self.screen.wait_gone("cmdClose", "frmOptions", timeout=20)
        time.sleep(1)

    def settings_unchanged(self):
        """The first Close writes the values the window holds, so a fresh data folder gains
        the ones it lacked; no value that was there may change. From then on, opening and
        closing leaves the file as it was, byte for byte."""
        before = self.data.settings_files()
        self.open_and_close_settings()
        after = self.data.settings_files()
        changed = []
        for name in sorted(set(before) | set(after)):
            old, new = registry_values(before.get(name, b"")), registry_values(after.get(name, b""))
            changed += ["%s: %s -> %s" % (key, value, new.get(key, "(removed)"))
                        for key, value in sorted(old.items()) if new.get(key) != value]
        self.note(not changed, "opening and closing the settings window without a change "
                  "rewrote settings:\n    " + "\n    ".join(changed))
        self.open_and_close_settings()
        again = self.data.settings_files()
        self.note(again == after, "opening and closing the settings window a second time "
                  "changed the settings file (%s)" %
                  ", ".join(name for name in again if again[name] != after.get(name)))

    # ---- the keyboard alone ----------------------------------------------------------------
    def wait_focus(self, name, window):
        """Waits until the program has given the keys to that widget. Keys sent before the
        program took the click that moves them go to the window that held them before."""
        def focused():
            thing = self.screen.find(name, window)
            return thing if thing is not None and thing.focused else None
        return self.screen.wait(focused, "%r in %s to take the keys" % (name, window), 10)

    def wait_active(self, name, window):
        """Waits until the window of that widget is the one that takes the keys."""
        def active():
            thing = self.screen.find(name, window)
            return thing if thing is not None and "a" in thing.flags else None
        return self.screen.wait(active, "%s to take the keys" % window, 10)

    def tab_to(self, name, window, limit=40):
        """Presses Tab until the widget has the keys."""
        for _ in range(limit):
            thing = self.screen.find(name, window)
            if thing is not None and thing.focused:
                return thing
            self.screen.key("Tab")
            time.sleep(0.2)
        raise StepFailed("Tab never reached %r in %s" % (name, window))

    def keyboard_reply(self):
        """The message chosen, the rest by keys: Ctrl+R answers, Ctrl+Enter puts the answer
        into the Outbox."""
        subject = self.message_to_answer()
        self.open_message(subject)
        self.wait_focus("lvMsgs", "frmOrvMail")
        self.screen.key("ctrl+r")
        self.screen.wait_still("ptSend", "frmNewMessage")
        self.wait_active("ptSend", "frmNewMessage")
        self.screen.key("ctrl+Return")
        if self.wait_for_box(timeout=3, required=False):
            self.expect("Attachment forgotten" in self.box_text(),
                        "Send asked %r" % self.box_text())
            self.screen.key("Return")
        self.screen.wait_gone("ptSend", "frmNewMessage", timeout=20)
        reply = self.data.message("Outbox", "Re: " + subject)
        self.expect(reply is not None, "Ctrl+Enter did not put the reply into the Outbox")

    def keyboard_send(self):
        """Ctrl+T runs Get&Send as the button does, and the reply sent by keys leaves the
        Outbox. Mail that earlier steps addressed to people the demo server does not know is
        refused; that is the server's answer, not the keys' fault."""
        self.show_folder("Inbox")
        self.wait_focus("tvFolders", "frmOrvMail")
        try:
            self.get_and_send(keys="ctrl+t")
        except StepFailed as failure:
            if "refused recipient" not in str(failure):
                raise
        if self.data.message("Inbox", SUBJECT) is not None:
            self.expect(self.data.message("Outbox", "Re: " + SUBJECT) is None,
                        "the run started by Ctrl+T left the reply in the Outbox")

    def keyboard_setting(self):
        """Tab reaches "Settings" in the bar and Space opens it; in the window Tab and
        Space tick "Send at once when I press Send" and press Close."""
        self.show_folder("Inbox")
        self.wait_focus("tvFolders", "frmOrvMail")
        self.tab_to("ptOptions", "frmOrvMail")
        self.screen.key("space")
        self.screen.wait_still("cmdClose", "frmOptions")
        self.tab_to("ptAccounts", "frmOptions")
        self.screen.key("space")
        self.tab_to("chkSendAtOnce", "frmOptions")
        self.screen.key("space")
        self.tab_to("cmdClose", "frmOptions")
        self.screen.key("space")
        self.dismiss_unasked_boxes("closing the settings window")
        self.screen.wait_gone("cmdClose", "frmOptions", timeout=20)
        time.sleep(1)
        stored = [value for data in self.data.settings_files().values()
                  for key, value in registry_values(data).items() if key.endswith('"SendAtOnce"')]
        self.expect(stored == ['"1"'],
                    "ticking \"Send at once when I press Send\" by keys was not stored (%r)" %
                    stored)

    def account_test(self):
        before = self.data.settings_files()
        self.click("ptOptions", "frmOrvMail")
        self.screen.wait_still("cmdClose", "frmOptions")
        self.click("ptAccounts", "frmOptions")
        account = self.screen.wait_for("lvPOP3", "frmOptions", kind="row", text="Demo account")
        self.screen.click(account)
        self.click("cmdEditAccount", "frmOptions")
        auth = self.screen.wait_for("chkSMTPAuth", "frmServerSettings")
        if auth.flags.count("c"):
            self.screen.click(auth)
            self.screen.wait(lambda: "c" not in self.screen.find("chkSMTPAuth",
                                                                 "frmServerSettings").flags,
                             "SMTP Auth to be unticked", 10)
        commands_before = len(self.servers.smtp_commands())
        self.click("cmdTest", "frmServerSettings")
        self.wait_for_box(timeout=90)
        verdict = self.box_text()
        self.answer_box("OK")
        self.click("cmdCancel", "frmServerSettings")
        self.click("cmdClose", "frmOptions")
        self.screen.wait_gone("cmdClose", "frmOptions", timeout=20)
        commands = [c.split(" ")[0].upper() for c in self.servers.smtp_commands()[commands_before:]]
        self.expect("passed" not in verdict.lower(),
                    "with SMTP Auth unticked against a server that asks for a login, Test said "
                    "%r (the SMTP commands were %s)" % (verdict, commands))
        self.expect(any(c.startswith("MAIL") for c in commands),
                    "Test never tried MAIL FROM, so it cannot know that the server asks for a "
                    "login (the SMTP commands were %s)" % commands)
        self.expect("SMTP Auth" in verdict,
                    "Test failed but does not name the remedy (tick SMTP Auth): %r" % verdict)
        self.expect(self.data.settings_files() == before,
                    "Test and Cancel in the account window changed the settings file")

    # ---- filter rules ----------------------------------------------------------------------
    def tick_row(self, list_name, window, text):
        """Selects a row of a check list with the mouse and ticks it with the space bar."""
        row = self.screen.wait_for(list_name, window, kind="row", text=text)
        self.screen.click(row)
        self.screen.key("space")

    def make_filter_rule(self):
        """Receiving page, "Add...": a named rule that moves mail whose subject holds the
        phrase into the folder; each window is filled by keys and clicks and closed with OK."""
        self.click("ptOptions", "frmOrvMail")
        self.screen.wait_still("cmdClose", "frmOptions")
        self.click("ptRead", "frmOptions")
        self.click("cmdAddFilter", "frmOptions")
        self.screen.wait_still("cmdOK", "frmFilters")
        self.type_into("txtFilterName", RULE_NAME, window="frmFilters")
        self.tick_row("lstConditions", "frmFilters", "If subject contains")
        self.type_into("txtFilterName", RULE_PHRASE, window="frmFilterSettings")
        self.screen.key("Return")
        self.screen.wait_for("lstFilterEntrys", "frmFilterSettings", kind="row", text=RULE_PHRASE,
                             timeout=10)
        self.click("cmdOK", "frmFilterSettings")
        self.screen.wait_gone("cmdOK", "frmFilterSettings", timeout=10)
        self.screen.wait_for("lstConditions", "frmFilters", kind="row",
                             text="If subject contains \"%s\"" % RULE_PHRASE, timeout=10)
        self.tick_row("lstOrders", "frmFilters", "move mail to folder")
        folder = self.screen.wait_for("tvFolders", "frmFolderDlg", kind="row", text=RULE_FOLDER_ROW)
        self.screen.click(folder)
        self.click("cmdOK", "frmFolderDlg")
        self.screen.wait_gone("cmdOK", "frmFolderDlg", timeout=10)
        self.screen.wait_for("lstOrders", "frmFilters", kind="row", text="move mail to folder \"",
                             timeout=10)
        self.click("cmdOK", "frmFilters")
        self.screen.wait_gone("cmdOK", "frmFilters", timeout=10)
        self.screen.wait_for("lstFilters", "frmOptions", kind="row", text=RULE_NAME, timeout=10)
        self.click("cmdClose", "frmOptions")
        self.dismiss_unasked_boxes("closing the settings window after adding a rule")
        self.screen.wait_gone("cmdClose", "frmOptions", timeout=20)

    def filter_rule(self):
        self.make_filter_rule()
        self.servers.deliver("1765537200.journey-rule.localhost", rule_message())
        self.get_and_send()
        moved = [row[3] for row in self.data.messages(RULE_FOLDER)]
        inbox = [row[3] for row in self.data.messages("Inbox")]
        self.expect(any(RULE_SUBJECT in s for s in moved),
                    "the rule made in the windows did not move %r into %s (it holds %s; the "
                    "Inbox holds %s)" % (RULE_SUBJECT, RULE_FOLDER, moved, inbox))
        self.expect(not any(RULE_SUBJECT in s for s in inbox),
                    "the message moved by the rule is also still in the Inbox")
