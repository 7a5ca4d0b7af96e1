"""The development certificate stays trusted for the app's host, and for nothing more."""

import signal
import subprocess
import unittest

from harness import AppTestCase, wait_until


class DevelopmentCertificate(AppTestCase):
    def test_survives_a_restart_of_the_engines_network_process(self):
        self.serve_start_page("navigate-on-n.html")
        app = self.launch()
        window = self.main_window()
        self.report("ready")

        network = subprocess.run(["pgrep", "-P", str(app.pid), "WebKitNetworkPr"],
                                 capture_output=True, text=True).stdout.split()
        self.assertEqual(len(network), 1)
        subprocess.run(["kill", f"-{signal.SIGKILL.value}", network[0]], check=True)
        wait_until(lambda: subprocess.run(["pgrep", "-P", str(app.pid), "WebKitNetworkPr"],
                                          capture_output=True, text=True).stdout.split() != network,
                   what="the network process to be gone")

        # The engine starts a new network process for the next load, which has forgotten the
        # exception; the app trusts the same certificate again and the page loads.
        self.keys(window, "n")
        self.report("blank")
        self.assertIsNone(app.poll())

    def test_is_trusted_for_the_apps_host_only(self):
        self.serve_start_page("trust-scope.html")
        self.launch()
        scope = self.report("trust-scope")
        self.assertEqual((scope["byName"], scope["byAddress"]), (True, False))
        self.assertEqual(self.report("reached", server=self.foreign)["host"], "localhost")


if __name__ == "__main__":
    unittest.main()
