// The page's main paths in WebKitGTK (WebKit), through selenium-webdriver.
import { launch } from './lib/webkit.mjs';
import { engineSuite } from './lib/steps.mjs';

engineSuite({ engine: 'webkit', title: 'WebKit', launch });
