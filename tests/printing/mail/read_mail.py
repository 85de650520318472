#!/usr/bin/python3
"""Prints a kept message as JSON: subject, headers asked for, the Date header
as seconds since 1970 (null when it does not read as a date), body text and
each attachment's name and bytes (hex)."""
import email, email.policy, email.utils, json, sys
msg = email.message_from_binary_file(open(sys.argv[1], "rb"), policy=email.policy.default)
def seconds(raw):
    try:
        when = email.utils.parsedate_to_datetime(raw)
        return when.timestamp() if when.tzinfo else None
    except (TypeError, ValueError):
        return None
out = {"date": seconds(str(msg["Date"] or "")), "subject": str(msg["Subject"]), "to": str(msg["To"]),
       "receipt": str(msg["Disposition-Notification-To"] or ""), "body": "", "attachments": []}
for part in msg.walk():
    if part.get_content_maintype() == "multipart":
        continue
    if part.get_filename():
        out["attachments"].append({"name": part.get_filename(), "hex": part.get_payload(decode=True).hex()})
    elif part.get_content_type() == "text/plain":
        out["body"] = part.get_content()
print(json.dumps(out))
