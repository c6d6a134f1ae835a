"""Helpers the table generators share."""
import os


def write_if_changed(path, content):
    """Writes content to path atomically, leaving an identical file alone so
    that what depends on it is not rebuilt for nothing."""
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == content:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write(content)
    os.replace(tmp, path)
