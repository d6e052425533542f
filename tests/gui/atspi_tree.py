"""Finding Zemlo's accessible objects on the AT-SPI bus, for the
end-to-end clients."""
import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find(obj, matches, depth=0):
    """The first object at or below obj, in tree order, that matches."""
    if obj is None or depth > 40:
        return None
    if matches(obj):
        return obj
    for i in range(obj.get_child_count()):
        found = find(obj.get_child_at_index(i), matches, depth + 1)
        if found is not None:
            return found
    return None


def zemlo_app():
    """Zemlo's application object, or None while it is not on the bus."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == "zemlo":
            return app
    return None
