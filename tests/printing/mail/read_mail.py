#!/usr/bin/python3
"""Prints a kept message as JSON: subject, headers asked for, body text and
each attachment's name and bytes (hex)."""
import email, email.policy, json, sys
msg = email.message_from_binary_file(open(sys.argv[1], "rb"), policy=email.policy.default)
out = {"subject": str(msg["Subject"]), "to": str(msg["To"]),
       "receipt": str(msg["Disposition-Notification-To"] or ""), "body": "", "attachments": []}
for part in msg.walk():
    if part.get_content_maintype() == "multipart":
        continue
    if part.get_filename():
        out["attachments"].append({"name": part.get_filename(), "hex": part.get_payload(decode=True).hex()})
    elif part.get_content_type() == "text/plain":
        out["body"] = part.get_content()
print(json.dumps(out))
